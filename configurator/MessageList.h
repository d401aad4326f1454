#pragma once
// The message lists of the configurator's windows: one line per event, "time -> text".
#include <QString>
#include <cstdint>

class QGroupBox;
class QListWidget;
class QWidget;

// Appends the line, selects it so that it scrolls into view, and counts it.
void AddLogLine(QListWidget* list, std::uint16_t& msgCount, const QString& text);

// The frame " Сообщения " (or another caption) with its list, both named as the windows name them.
QGroupBox* CreateMessageFrame(QWidget* parent, const QString& caption, QListWidget*& list);

#pragma once
// Finds the configurator's controls by their object names and reads or sets them as a user would:
// the driver's steps and the form tests share it.
#include <QString>

class QWidget;

namespace ControlFinder {

// The window the user works in: the settings window that is open, else the main window.
QWidget* ActiveWindow();
// The settings window that is open, or nullptr.
QWidget* OpenWindow();
// A control of `window` by object name, not looking into the windows it owns; nullptr when none.
QWidget* Find(QWidget* window, const QString& name);
// A control's text or state: an edit's or picker's text, a combo box's text, 1/0 for a check or
// radio box, "enabled"/"disabled" for a button, a list's lines joined by " | ", "visible"/"hidden"
// for anything else.
QString Describe(const QWidget* control);
// Replaces an edit's text as a paste would (no key filter), chooses a combo box item by its text,
// checks (1) or clears (0) a check or radio box, sets a picker from text in its display format.
// Returns an error text, empty on success.
QString Set(QWidget* control, const QString& text);

} // namespace ControlFinder

#pragma once
// "Сохранить", "Печать графика" and "Печать графика + статистика" of the main window's menu, and the
// statistics window's "Сохранить": they ask for a name or a printer, call the writers of
// monitor/export and show what went wrong, with its path and reason.
#include <QString>

class TFormMain;

namespace SaveCommands {
void Save(TFormMain& window);
void Print(TFormMain& window, bool withStatistics);
// The table workbook at `path`, whose absence the save command has made sure of.
void SaveTableToExcel(TFormMain& window, const QString& path);
// The statistics workbook under the name its dialog gave (".xlsx" added when missing); an existing
// file is refused.
void SaveStatisticToExcel(TFormMain& window, const QString& chosenName);
} // namespace SaveCommands

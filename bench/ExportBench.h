#pragma once
// The export options of monitor-bench, run after the load: each drives a real command of the menu with
// the dialogs answering, and prints its time.
//   --save FILE                  "Сохранить" into FILE (.bmp, .jpg, .xlsx or .csv)
//   --save-statistics FILE       the statistics window's "Сохранить" into FILE (.xlsx added when missing)
//   --print-pdf FILE             "Печать графика" on a PDF printer writing FILE
//   --print-statistics-pdf FILE  "Печать графика + статистика" likewise
#include <QStringList>
#include <functional>

// False when an option failed; what went wrong is printed.
bool RunExportOptions(const QStringList& args);

// Runs the event loop until done() holds, 5 s at most (the scan works on the loop's timers); done().
bool WaitUntil(const std::function<bool()>& done);

/*
 * Runs the bench's export options after the load, timing each as a user would run it.
 * RunExportOptions walks the arguments in pairs and, for each export option, primes the dialogs
 * (filter index, file name or print file) inside the timed command, just before it triggers the
 * menu action or button. WaitUntil pumps the event loop until a command is enabled again, outside
 * the timing. Timed clears the dialog messages, runs the command, measures wall-clock and CPU
 * time, reports any shown messages, and counts the export as done only when the expected file
 * exists.
 */
#include "ExportBench.h"
#include "monitor/core/main.h"
#include "monitor/reports/statistic.h"
#include "platform/Dialogs.h"
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {
// The filter entry of "Сохранить" whose extension FILE has.
int FilterIndexOf(const QString& path)
{
    const QStringList extensions{"bmp", "jpg", "xlsx", "csv"};
    // indexOf gives -1 for an unknown suffix, so adding 1 makes 0 mean "none" and 1 to 4 the
    // filter entries; e.g. "out.CSV" lowers to "csv", index 3, filter 4.
    return int(extensions.indexOf(QFileInfo(path).suffix().toLower())) + 1;
}

// CPU time of the process so far: on a busy machine it says more than the wall clock.
double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system time: seconds become milliseconds and microseconds are divided by 1000;
    // e.g. 1 s and 500000 µs give 1500 ms.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

bool Timed(const char* what, const QString& path, const std::function<void()>& command)
{
    // Cleared first so that only the messages raised by this one command are reported below.
    Dialogs::ClearShownMessages();
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = CpuMs();
    command();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double cpu = CpuMs() - cpuBefore;
    for (const QString& message : Dialogs::ShownMessages())
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(message));
    // The file's existence is the only test of success, since a command can end quietly without
    // writing anything.
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "%s: %s was not written\n", what, qPrintable(path));
        return false;
    }
    std::printf("%-28s %9.1f ms  (cpu %.1f ms)  %s, %lld bytes\n", what, ms, cpu, qPrintable(path),
                QFileInfo(path).size());
    return true;
}
} // namespace

bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    // Each processEvents call blocks for at most 50 ms, so the 5000 ms limit can be overrun by
    // about that much.
    while (!done() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // done() is asked once more so the result reflects the events handled last; it is false on a
    // timeout.
    return done();
}

bool RunExportOptions(const QStringList& args)
{
    bool ok = true;
    // Each argument is paired with the next one, and a final option with no value is ignored.
    // Arguments that are not export options are skipped, so the whole command line can be passed
    // in.
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        const QString& option = args[i];
        const QString path = QFileInfo(args[i + 1]).absoluteFilePath();
        if (option == "--save") {
            const int filter = FilterIndexOf(path);
            if (filter == 0) {
                std::fprintf(stderr, "--save: %s has none of the extensions .bmp .jpg .xlsx .csv\n",
                             qPrintable(path));
                ok = false;
                continue;
            }
            // Drops the suffix and its dot ("/tmp/a.xlsx" becomes "/tmp/a"); the chosen filter
            // entry supplies the extension.
            const QString chosen = path.left(path.size() - QFileInfo(path).suffix().size() - 1);
            // A scan that has just found an instrument disables the menu's commands until its next
            // pass, about a second later; a user waits for them, and so does the bench, untimed.
            WaitUntil([] { return FormMain->N8->isEnabled(); });
            // With &=, one failure leaves the result false, while the later options still run.
            ok &= Timed("save", path, [&] {
                Dialogs::SetNextFilterIndex(filter);
                Dialogs::SetNextFileName(chosen);
                FormMain->N8->trigger();
            });
        } else if (option == "--save-statistics") {
            // The file is checked as path + ".xlsx" when that extension is missing, yet the dialog
            // gets the path as given; e.g. "stats" is checked as "stats.xlsx".
            const bool named = path.endsWith(".xlsx", Qt::CaseInsensitive);
            ok &= Timed("save statistics", named ? path : path + ".xlsx", [&] {
                Dialogs::SetNextFileName(path);
                FormStatistic->Button1Click();
            });
        } else if (option == "--print-pdf" || option == "--print-statistics-pdf") {
            const bool statistics = option == "--print-statistics-pdf";
            QAction* command = statistics ? FormMain->N15 : FormMain->N7;
            WaitUntil([command] { return command->isEnabled(); });
            ok &= Timed(statistics ? "print chart + statistics" : "print chart", path, [&] {
                Dialogs::SetNextPrintFile(path);
                command->trigger();
            });
        }
    }
    return ok;
}

// The load road of the monitor, headless: prints the time of each phase and the peak memory.
//   monitor-bench LOG [OPTIONS]                     load LOG as a user would open it, then the options
//   monitor-bench --make-log FILE [RECORDS]         write a log of RECORDS records (524,288 by default)
// Options, taking effect in this order:
//   --wait-instrument            before the load, wait (5 s at most) for the scan to select an instrument
//   --interval FROM TO           the interval window's "Выбрать" over FROM..TO ("dd.MM.yyyy HH:mm:ss")
//   --interval-reset             the interval window's "Сбросить"
//   --unit mmhg|kpa              the appearance window's pressure unit, then its "Закрыть"
//   --statistics FILE            the statistics, as "Копировать" puts them on the clipboard (UTF-8)
//   --dump-shown FILE            the shown table's data rows
//   --dump FILE, --dump-all FILE, --shot FILE
//   then the export options of ExportBench.h (--save, --save-statistics, --print-pdf, ...)
//   --floor                      first, the floor of the road: LOG read and decoded into plain numbers
//                                with the derived quantities of every record, in fresh buffers (no
//                                table, no chart), the least of three runs; then
//                                the whole road over it
// The settings are read from monitor-bench-qarl64.dip in the temporary folder (TMPDIR) and left
// there, so a damaged settings file can be tried with the load.
#include "ExportBench.h"
#include "platform/Application.h"
#include "monitor/MonitorForms.h"
#include "monitor/core/BlocksData.h"
#include "monitor/core/LogDecoder.h"
#include "monitor/core/LogReader.h"
#include "monitor/reports/filter.h"
#include "monitor/reports/graphSet.h"
#include "monitor/reports/statistic.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/StringGrid.h"
#include "monitor/core/main.h"
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTextStream>
#include <QTimeEdit>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {
constexpr int FullLog = 524288;

long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A continuous one-minute recording of all three quantities with gently changing values.
bool MakeLog(const QString& path, int records)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    bytes.reserve(qsizetype(records + 1) * 16);
    QDateTime at(QDate(2023, 1, 1), QTime(0, 0, 0));
    for (int i = 0; i < records; ++i, at = at.addSecs(60)) {
        const int t10 = 150 + (i % 200);
        const int rh10 = 300 + (i % 500);
        const int p10 = 990 + (i % 40);
        const char raw[16] = {0,
                              char(0x57),
                              char(at.time().second()),
                              char(at.time().minute()),
                              char(at.time().hour()),
                              char(at.date().day()),
                              char(at.date().month()),
                              char(at.date().year() % 100),
                              char(t10 & 0xFF),
                              char(t10 >> 8),
                              char(rh10 & 0xFF),
                              char(rh10 >> 8),
                              char(p10 & 0xFF),
                              char(p10 >> 8),
                              0,
                              0};
        bytes.append(raw, 16);
    }
    bytes.append(QByteArray(16, char(0xFF)));
    return file.write(bytes) == bytes.size();
}

void DumpRows(QFile& file, const StringGrid* grid, int firstRow, int endRow)
{
    std::string line;
    for (int row = firstRow; row < endRow; ++row) {
        line.clear();
        for (int col = 0; col < grid->ColCount(); ++col) {
            if (col)
                line.push_back(';');
            line.append(grid->CellUtf8(col, row));
        }
        line.push_back('\n');
        file.write(line.data(), qint64(line.size()));
    }
}

void DumpGrid(QFile& file, const StringGrid* grid, const char* title)
{
    const std::string line = std::string("# ") + title + '\n';
    file.write(line.data(), qint64(line.size()));
    DumpRows(file, grid, 0, grid->RowCount());
}

// The master table's data rows (the last row of the table is the empty one a load leaves).
bool DumpMaster(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    DumpRows(file, FormMain->StringGrid, 1, FormMain->StringGrid->RowCount() - 1);
    return true;
}

bool DumpShown(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    DumpRows(file, FormMain->StringGridFiltr, 1, FormMain->StringGridFiltr->RowCount());
    return true;
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

void PickInterval(const QDateTime& from, const QDateTime& to)
{
    FormFilter->DateTimePickerDFStart->setDate(from.date());
    FormFilter->DateTimePickerTFStart->setTime(from.time());
    FormFilter->DateTimePickerDFStop->setDate(to.date());
    FormFilter->DateTimePickerTFStop->setTime(to.time());
}

// Everything the load leaves behind (tables, points, labels, colours), so that two builds can be
// compared byte for byte after a change to the road.
bool DumpAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    DumpGrid(file, FormMain->StringGrid, "master");
    DumpGrid(file, FormMain->StringGridFiltr, "shown");
    DumpGrid(file, FormMain->StringGridPress, "pressure");
    QTextStream out(&file);
    for (int k = 0; k < FormMain->Chart->SeriesCount(); ++k) {
        const LineSeries* series = FormMain->Chart->Series(k);
        out << "# series " << series->Title() << ' ' << series->Count() << '\n';
        for (int i = 0; i < series->Count(); ++i)
            out << series->Value(i) << ';' << series->Label(i) << ';' << series->ValueColor(i).name() << '\n';
    }
    return true;
}

// What the road cannot go below: the file read and every record decoded into numbers, absolute
// humidity and dew point worked out for each record anew, as a plain program would.
qint64 FloorNs(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    const auto capacity = int(std::min<qint64>(QFileInfo(path).size() / 16 + 1, maxLogRecords));
    const auto records = std::make_unique_for_overwrite<sLogRecord[]>(std::size_t(capacity));
    const LogReadResult read = ReadLogFile(path, records.get(), capacity);
    std::vector<LogValues> values;
    values.reserve(std::size_t(read.recordCount));
    DecodeOptions options;
    options.currentYear = Clock::Now().date().year();
    LogDecoder(FormatSettings::Current(), options)
        .DecodeValues(records.get(), read.recordCount,
                      [&values](const LogValues& row, const LogDateTime&) { values.push_back(row); });
    return timer.nsecsElapsed();
}

void Print(const char* phase, qint64 ns)
{
    std::printf("%-28s %9.1f ms\n", phase, double(ns) / 1e6);
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    Application app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == "--make-log") {
        const int records = args.size() >= 3 ? args[2].toInt() : FullLog;
        if (records <= 0 || !MakeLog(args[1], records)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
            return 1;
        }
        std::printf("wrote %d records to %s\n", records, qPrintable(args[1]));
        return 0;
    }
    if (args.isEmpty() || args[0].startsWith("--")) {
        std::fprintf(stderr,
                     "usage: monitor-bench LOG [--wait-instrument] [--interval FROM TO] [--interval-reset] "
                     "[--unit mmhg|kpa] [--statistics FILE] [--dump-shown FILE] [--dump FILE] "
                     "[--dump-all FILE] [--shot FILE] [--floor] | --make-log FILE [RECORDS]\n");
        return 2;
    }
    const QString log = args[0];
    const auto option = [&args](const char* name) {
        return args.indexOf(name) >= 0 ? args.value(args.indexOf(name) + 1) : QString();
    };
    const QString dumpPath = option("--dump");
    const QString dumpAllPath = option("--dump-all");
    const QString shotPath = option("--shot");
    const QString statisticsPath = option("--statistics");
    const QString dumpShownPath = option("--dump-shown");
    const QString unit = option("--unit");
    const QString momentFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");
    const int intervalAt = int(args.indexOf("--interval"));
    const QDateTime intervalFrom =
        intervalAt >= 0 ? QDateTime::fromString(args.value(intervalAt + 1), momentFormat) : QDateTime();
    const QDateTime intervalTo =
        intervalAt >= 0 ? QDateTime::fromString(args.value(intervalAt + 2), momentFormat) : QDateTime();
    if (intervalAt >= 0 && (!intervalFrom.isValid() || !intervalTo.isValid())) {
        std::fprintf(stderr, "--interval wants FROM and TO as \"dd.MM.yyyy HH:mm:ss\"\n");
        return 2;
    }
    if (!unit.isEmpty() && unit != "mmhg" && unit != "kpa") {
        std::fprintf(stderr, "--unit wants mmhg or kpa\n");
        return 2;
    }

    Dialogs::SetTestMode(true);
    TFormMain::SetSettingsPathOverride(QDir::temp().filePath("monitor-bench-qarl64.dip"));
    CreateMonitorForms();
    FormMain->N1231->setChecked(true);
    FormMain->N1231Click();
    TForm1::SetAnswerHook([](TForm1& dialog) {
        dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->count() - 1); // "Все блоки"
        dialog.Button1Click();
    });
    FormMain->show();
    app.processEvents();
    if (args.contains("--wait-instrument")) {
        QElapsedTimer waited;
        waited.start();
        // The instrument the scan selects shows in the caption.
        const bool found = WaitUntil([] { return FormMain->windowTitle().contains(QStringLiteral("№")); });
        Print(found ? "instrument selected" : "no instrument in 5 s", waited.nsecsElapsed());
    }

    // Before the load: after the first paint the same arithmetic runs measurably slower in this
    // process, which no floor should include. Each run's buffers are freed before the next.
    qint64 floorNs = 0;
    if (args.contains("--floor")) {
        floorNs = FloorNs(log);
        for (int run = 1; run < 3; ++run)
            floorNs = std::min(floorNs, FloorNs(log)); // a floor, not the noise of a shared machine
    }

    QElapsedTimer total;
    total.start();
    FormMain->OpenDataFile(log);
    FormMain->TimerLoadTimer();
    const qint64 loadNs = total.nsecsElapsed();
    for (const auto& [phase, ns] : FormMain->LoadPhaseTimes())
        Print(qPrintable(phase), ns);

    QElapsedTimer paint;
    paint.start();
    FormMain->Chart->repaint();
    const qint64 paintNs = paint.nsecsElapsed();
    Print("first chart paint", paintNs);
    paint.restart();
    FormMain->Chart->Invalidate();
    FormMain->Chart->repaint();
    Print("chart repaint", paint.nsecsElapsed());

    const QRect plot = FormMain->Chart->PlotRect();
    QElapsedTimer hover;
    hover.start();
    FormMain->ChartMouseMove(plot.center().x(), plot.center().y());
    FormMain->Chart->repaint();
    Print("hover over the chart", hover.nsecsElapsed());
    Print("whole road (load + paint)", loadNs + paintNs);
    if (floorNs > 0) {
        Print("floor (read and decode)", floorNs);
        std::printf("%-28s %9.2f\n", "whole road / floor", double(loadNs + paintNs) / double(floorNs));
    }
    std::printf("%-28s %9d\n", "master rows", FormMain->StringGrid->RowCount() - 2);

    QElapsedTimer step;
    if (intervalAt >= 0) {
        FormMain->N10Click();
        PickInterval(intervalFrom, intervalTo);
        step.start();
        FormFilter->ButtonFiltrClick();
        Print("interval (with series)", step.nsecsElapsed());
        std::printf("%-28s %9d\n", "shown rows", FormMain->StringGridFiltr->RowCount() - 1);
    }
    if (args.contains("--interval-reset")) {
        if (!FormFilter->isVisible())
            FormMain->N10Click();
        step.start();
        FormFilter->ButtonFilterClearClick();
        Print("interval reset (with series)", step.nsecsElapsed());
        std::printf("%-28s %9d\n", "shown rows", FormMain->StringGridFiltr->RowCount() - 1);
    }
    if (!unit.isEmpty()) {
        FormMain->N12Click();
        (unit == "mmhg" ? FormGraphSet->RadioButtonPmm : FormGraphSet->RadioButtonPkPa)->setChecked(true);
        step.start();
        FormGraphSet->ButtonCloseClick();
        const qint64 closeNs = step.nsecsElapsed();
        for (const auto& [phase, ns] : FormGraphSet->ClosingPhaseTimes())
            Print(qPrintable(QStringLiteral("unit: ") + phase), ns);
        Print("unit: whole closing steps", closeNs);
    }
    if (!statisticsPath.isEmpty()) {
        step.start();
        FormStatistic->ComputeStatistics();
        Print("statistics", step.nsecsElapsed());
        FormStatistic->ButtonCopyClick();
        if (!WriteText(statisticsPath, QApplication::clipboard()->text()))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(statisticsPath));
    }
    if (!dumpShownPath.isEmpty() && !DumpShown(dumpShownPath))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dumpShownPath));
    std::printf("%-28s %9ld MB\n", "peak resident memory", PeakMegabytes());
    const bool exported = RunExportOptions(args);
    std::printf("%-28s %9ld MB\n", "peak resident memory, end", PeakMegabytes());

    if (!dumpPath.isEmpty() && !DumpMaster(dumpPath))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dumpPath));
    if (!dumpAllPath.isEmpty() && !DumpAll(dumpAllPath))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dumpAllPath));
    if (!shotPath.isEmpty())
        FormMain->grab().save(shotPath);
    DestroyMonitorForms();
    return exported ? 0 : 1;
}

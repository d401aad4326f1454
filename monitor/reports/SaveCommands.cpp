/*
 * Carries out the save and print commands. Each one builds what an export needs from the main
 * window, hands it to a writer, and shows any error text the writer returns in a message box. Save
 * asks for a file name and lets ChooseSaveTarget pick the format from the name and the dialog's
 * filter. It then writes a chart picture or a text export, or starts the workbook export. The
 * table and statistics exports take their statistics from the statistics window after it has
 * recomputed them.
 */
#include "monitor/reports/SaveCommands.h"
#include "monitor/core/DeviceLink.h"
#include "monitor/core/main.h"
#include "monitor/export/ExportFiles.h"
#include "monitor/export/PictureExport.h"
#include "monitor/export/PrintLayout.h"
#include "monitor/export/TextExport.h"
#include "monitor/export/WorkbookLayouts.h"
#include "monitor/reports/statistic.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace {
// A modal error box with a single OK button.
void ShowError(QWidget* parent, const QString& text)
{
    Dialogs::MessageBox(parent, text, QStringLiteral("Ошибка"), Dialogs::Ok, Dialogs::Error);
}

std::uint16_t SelectedSeries()
{
    // With no device link, the series is 0 and the number is empty. DeviceText and DefaultSaveName
    // receive these values.
    return deviceLink ? deviceLink->SelectedSeries() : 0;
}

QString SelectedNumber()
{
    return deviceLink ? deviceLink->SelectedNumber() : QString();
}

// The statistics window recomputes its values, and the exports take them from it.
std::vector<StatisticLine> RecomputeStatistics()
{
    // Lines are taken only after the recompute, so they match the rows shown now.
    FormStatistic->ComputeStatistics();
    return FormStatistic->Lines();
}

TableExport ShownTable(TFormMain& window)
{
    TableExport data;
    // Exports take the shown, filtered table, not the master.
    data.table = window.StringGridFiltr;
    data.statistics = RecomputeStatistics();
    data.withPressure = !window.InstrumentWithoutPressure();
    data.pressureMmHg = window.tableMmHg;
    data.deviceText = DeviceText(SelectedSeries(), SelectedNumber());
    data.madeAt = Clock::Now();
    return data;
}
} // namespace

namespace SaveCommands {
void Save(TFormMain& window)
{
    const QString name =
        DefaultSaveName(SelectedSeries(), SelectedNumber(), Clock::Now(), FormatSettings::Current());
    const auto chosen = Dialogs::GetSaveFileName(&window, SaveDialogFilter(), name, window.saveFilterIndex);
    // A cancelled dialog does nothing.
    if (!chosen)
        return;
    const SaveTarget target = ChooseSaveTarget(*chosen, window.saveFilterIndex);
    // A non-empty refusal means the target is rejected. It is shown and nothing is written.
    if (!target.refusal.isEmpty()) {
        Dialogs::ShowMessage(target.refusal);
        return;
    }
    QString error;
    switch (target.format) {
    case SaveFormat::Bitmap:
    case SaveFormat::Jpeg:
        // WriteFile opens the path and hands the device to the lambda. The picture is taken at the
        // chart's current size.
        error = WriteFile(target.path, [&window, &target](QIODevice& out) {
            const QImage picture = window.Chart->ToImage(window.Chart->size());
            return target.format == SaveFormat::Jpeg ? WriteJpeg(out, picture) : WriteBitmap(out, picture);
        });
        break;
    case SaveFormat::Workbook:
        // The file name, the button and the timer are set up before the export, which runs in the
        // same call and reports its own error. That is why this case returns instead of reaching
        // the error box.
        xlsxFileName = target.path;
        window.ButtonSaveXLS->show();
        window.ButtonSaveXLS->raise();
        // The export holds the window for seconds: the notice must stand over the chart, not over the
        // closed dialog's leftovers.
        Dialogs::ShowWholeBeforeALongJob(window);
        window.TimerSaveXLS->start();
        SaveTableToExcel(window, target.path);
        return;
    case SaveFormat::Text:
        // The text export also holds the window, so the window is shown whole first.
        Dialogs::ShowWholeBeforeALongJob(window);
        error = WriteFile(target.path, [&window](QIODevice& out) {
            return WriteTextExport(out, ShownTable(window), FormatSettings::Current());
        });
        break;
    }
    if (!error.isEmpty())
        ShowError(&window, error);
}

void Print(TFormMain& window, bool withStatistics)
{
    // A cancelled printer setup prints nothing.
    if (!Dialogs::PrinterSetup(&window, window.Printer()))
        return;
    // Foot lines are added only when statistics are asked for.
    const QStringList foot = withStatistics ? PrintFootLines(RecomputeStatistics()) : QStringList();
    if (const QString error = PrintChart(*window.Chart, window.Printer(), foot); !error.isEmpty())
        ShowError(&window, error);
}

void SaveTableToExcel(TFormMain& window, const QString& path)
{
    // The shown table with fresh statistics goes into the workbook.
    if (const QString error = SaveTableWorkbook(path, ShownTable(window), FormatSettings::Current());
        !error.isEmpty())
        ShowError(&window, error);
}

void SaveStatisticToExcel(TFormMain& window, const QString& chosenName)
{
    // The statistics window's name is checked the same way, and a refusal ends the command.
    const SaveTarget target = ChooseStatisticTarget(chosenName);
    if (!target.refusal.isEmpty()) {
        Dialogs::ShowMessage(target.refusal);
        return;
    }
    const QString error = SaveStatisticWorkbook(target.path, RecomputeStatistics(), window.tableMmHg,
                                                FormatSettings::Current());
    if (!error.isEmpty())
        ShowError(&window, error);
}
} // namespace SaveCommands

// "Сохранить", "Печать графика" and "Печать графика + статистика" of the main window's menu, and the
// wait notice of the workbook: they ask for a name or a printer, call the writers of monitor/export
// and show what went wrong.
#include "monitor/core/main.h"
#include "monitor/device/setting.h"
#include "monitor/export/ExportFiles.h"
#include "monitor/export/PictureExport.h"
#include "monitor/export/PrintLayout.h"
#include "monitor/export/Statistics.h"
#include "monitor/export/TextExport.h"
#include "monitor/export/WorkbookLayouts.h"
#include "monitor/reports/statistic.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/StringGrid.h"
#include <QComboBox>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

QString xlsxFileName;
int xlsxTicks = 0;

namespace {
// Ticks of the workbook wait after which the notice goes, whether the file came or not.
constexpr int WaitTicks = 30;

void ShowError(QWidget* parent, const QString& text)
{
    Dialogs::MessageBox(parent, text, QStringLiteral("Ошибка"), Dialogs::Ok, Dialogs::Error);
}
} // namespace

QPrinter& TFormMain::Printer()
{
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

void TFormMain::N8Click()
{
    const QString name = DefaultSaveName(selSeries, selNumber, Clock::Now(), FormatSettings::Current());
    const auto chosen = Dialogs::GetSaveFileName(this, SaveDialogFilter(), name, saveFilterIndex);
    if (!chosen)
        return;
    const SaveTarget target = ChooseSaveTarget(*chosen, saveFilterIndex);
    if (!target.refusal.isEmpty()) {
        Dialogs::ShowMessage(target.refusal);
        return;
    }
    QString error;
    switch (target.format) {
    case SaveFormat::Bitmap:
    case SaveFormat::Jpeg:
        error = WriteFile(target.path, [this, &target](QIODevice& out) {
            const QImage picture = Chart->ToImage(Chart->size());
            return target.format == SaveFormat::Jpeg ? WriteJpeg(out, picture) : WriteBitmap(out, picture);
        });
        break;
    case SaveFormat::Workbook:
        xlsxFileName = target.path;
        ButtonSaveXLS->show();
        ButtonSaveXLS->raise();
        ButtonSaveXLS->repaint();
        TimerSaveXLS->start();
        SaveTableToExcel(target.path);
        return;
    case SaveFormat::Text:
        error = WriteFile(target.path, [this](QIODevice& out) {
            return WriteTextExport(out, ShownTableExport(), FormatSettings::Current());
        });
        break;
    }
    if (!error.isEmpty())
        ShowError(this, error);
}

void TFormMain::SaveTableToExcel(const QString& path)
{
    if (const QString error = SaveTableWorkbook(path, ShownTableExport(), FormatSettings::Current());
        !error.isEmpty())
        ShowError(this, error);
}

void TFormMain::SaveStatisticToExcel(const QString& chosenName)
{
    const SaveTarget target = ChooseStatisticTarget(chosenName);
    if (!target.refusal.isEmpty()) {
        Dialogs::ShowMessage(target.refusal);
        return;
    }
    const QString error =
        SaveStatisticWorkbook(target.path, RecomputeStatistics(), FormatSettings::Current());
    if (!error.isEmpty())
        ShowError(this, error);
}

void TFormMain::TimerSaveXLSTimer()
{
    // The count runs over the whole run, as it always did: once past 30, every later wait ends at its
    // first tick.
    if (QFileInfo::exists(xlsxFileName)) {
        TimerSaveXLS->stop();
        ButtonSaveXLS->hide();
    }
    if (xlsxTicks > WaitTicks) {
        TimerSaveXLS->stop();
        ButtonSaveXLS->hide();
    } else {
        ++xlsxTicks;
    }
}

void TFormMain::N7Click()
{
    if (!Dialogs::PrinterSetup(this, Printer()))
        return;
    if (const QString error = PrintChart(*Chart, Printer()); !error.isEmpty())
        ShowError(this, error);
}

void TFormMain::N15Click()
{
    if (!Dialogs::PrinterSetup(this, Printer()))
        return;
    const QStringList foot = PrintFootLines(RecomputeStatistics());
    if (const QString error = PrintChart(*Chart, Printer(), foot); !error.isEmpty())
        ShowError(this, error);
}

std::vector<StatisticLine> TFormMain::RecomputeStatistics()
{
    FormStatistic->ComputeStatistics();
    return ComputeStatisticLines(*StringGridFiltr, StringGrid->RowCount(),
                                 ComboBoxSourceData->currentIndex() == 0, !InstrumentWithoutPressure(),
                                 tableMmHg);
}

TableExport TFormMain::ShownTableExport()
{
    TableExport data;
    data.table = StringGridFiltr;
    data.statistics = RecomputeStatistics();
    data.withPressure = !InstrumentWithoutPressure();
    data.pressureMmHg = tableMmHg;
    data.deviceText = DeviceText(selSeries, selNumber);
    data.madeAt = Clock::Now();
    return data;
}

// The main window's controls, menu, tray and service keys.
#include "monitor/core/LogReader.h"
#include "monitor/core/MainRules.h"
#include "monitor/core/MainTexts.h"
#include "monitor/core/MasterRows.h"
#include "monitor/core/ReportsLink.h"
#include "monitor/core/main.h"
#include "platform/Chart.h"
#include "platform/Dialogs.h"
#include "platform/StringGrid.h"
#include "platform/TrayIcon.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

// Path of the workbook whose appearance on disk ends the wait in TimerSaveXLSTimer.
QString xlsxFileName;
// Ticks of the workbook wait so far, compared with WorkbookWaitTicks on each timer tick.
int xlsxTicks = 0;

namespace {
// Ticks of the workbook wait after which its notice goes, whether the file came or not.
constexpr int WorkbookWaitTicks = 30;
} // namespace

// While measuring, only the read button comes back and the device box is forced off; otherwise
// Button3P also comes back, and the device box is left as it stands.
void TFormMain::EnableReadControls()
{
    if (loading)
        return; // the load enables everything when it ends
    ButtonRead->setEnabled(true);
    // Switching the source or the instrument in the middle of a run would mix two sources in one table.
    ComboBoxSourceData->setEnabled(!measuring);
    if (measuring)
        ComboBoxDevices->setEnabled(false);
    else
        Button3P->setEnabled(true);
}

// Leaves the device box and Button3P as they are.
void TFormMain::DisableReadControls()
{
    ButtonRead->setEnabled(false);
    ComboBoxSourceData->setEnabled(false);
}

// Source index 0 reads the instrument's log through the load path; any other index starts or stops
// a measurement run, depending on measuring.
void TFormMain::ButtonReadClick()
{
    if (ComboBoxSourceData->currentIndex() == 0) {
        ComboBoxDevices->setEnabled(false);
        ComboBoxSourceData->setEnabled(false);
        ButtonRead->setEnabled(false);
        Button3P->setEnabled(false);
        // The chart and tables stay hidden until TimerLoadTimer shows them and re-enables the
        // controls once GoClick has finished.
        Chart->hide();
        StringGridFiltr->hide();
        Splitter1->hide();
        ClearData();
        loading = true;
        SetProgress(LoadingProgressText(0));
        if (deviceLink)
            deviceLink->ReadLimitParameters();
        // TimerLoadTimer stops the timer on its first tick, so the load runs once, after this
        // handler returns and the progress is on screen.
        TimerLoad->start();
        return;
    }

    Chart->show();
    StringGridFiltr->show();
    Splitter1->show();
    if (!measuring) {
        measuring = true;
        ComboBoxDevices->setEnabled(false);
        ComboBoxSourceData->setEnabled(false);
        // The label flips to Stop here; EndMeasuring puts Start back.
        ButtonRead->setText(MainTexts::Stop());
        Button3P->setEnabled(false);
        if (deviceLink)
            deviceLink->ReadLimitParameters();
        // The pressure series and its legend entry follow the instrument, and the columns are laid
        // out again to match.
        const bool withPressure = !InstrumentWithoutPressure();
        SeriesP->SetActive(withPressure);
        SeriesP->SetShowInLegend(withPressure);
        LayoutColumns();
        if (deviceLink) {
            // One reading is taken at once, and then the timer is started for the readings that
            // follow.
            deviceLink->ReadCurrentMeasurement();
            deviceLink->StartMeasurementTimer();
        }
    } else {
        // EndMeasuring is also reached from MeasurementStopped; only this path stops the
        // measurement timer.
        EndMeasuring();
        if (deviceLink)
            deviceLink->StopMeasurementTimer();
    }
    ApplyGraphSettings();
}

// Restores the controls that ButtonReadClick disabled at the start of a run.
void TFormMain::EndMeasuring()
{
    measuring = false;
    ComboBoxDevices->setEnabled(true);
    ComboBoxSourceData->setEnabled(true);
    ButtonRead->setText(MainTexts::Start());
    Button3P->setEnabled(true);
}

void TFormMain::ComboBoxSourceDataChange()
{
    const int item = ComboBoxSourceData->currentIndex();
    // Item 1 is current measurements: it gets the Start label and the interval choice; any other
    // item gets the Read label.
    const bool current = item == 1;
    ButtonRead->setText(current ? MainTexts::Start() : MainTexts::Read());
    LabelInterval->setVisible(current);
    ComboBoxInterval->setVisible(current);
    if (current) {
        ComboBox2->hide();
        LabelBlocks->hide();
    }
    // Both tables keep the emptied state (header and one blank row), so the first reading of
    // a measurement run lands in row 1 and never on the header.
    if (item != ini.startMode)
        ClearData();
    ini.startMode = item;
}

void TFormMain::ComboBoxIntervalChange()
{
    const int item = ComboBoxInterval->currentIndex();
    // When PollingIntervalMs gives no value, nothing is sent to the instrument, but the choice is
    // still stored.
    if (const auto ms = MainRules::PollingIntervalMs(item); ms && deviceLink)
        deviceLink->SetMeasurementInterval(*ms);
    ini.IntervalReq = item;
}

void TFormMain::ComboBoxDevicesChange()
{
    if (deviceLink)
        deviceLink->SelectDevice(ComboBoxDevices->currentIndex());
    // The chart and tables stay hidden until the next read or load shows them again.
    Chart->hide();
    StringGridFiltr->hide();
    Splitter1->hide();
}

void TFormMain::Button3PClick()
{
    PopupMenu3P->popup(QCursor::pos());
}

void TFormMain::ButtonMinimizeClick()
{
    TrayIcon->SetVisible(true);
    TrayIcon->HideWindowToTray();
}

void TFormMain::TrayIconClick()
{
    TrayIcon->SetVisible(false);
    TrayIcon->RestoreWindow();
}

// One shot: the timer is stopped after its first tick, whether or not the window went to the tray.
void TFormMain::TimerStartTimer()
{
    if (ini.startTray)
        ButtonMinimizeClick();
    TimerStart->stop();
}

void TFormMain::N14Click()
{
    // A cancelled dialog gives no path and nothing happens; OpenDataFile itself refuses while a
    // load or a measurement run is in progress.
    const auto path = Dialogs::GetOpenFileName(this, QStringLiteral("*.log (*.log);;Все (*)"));
    if (path)
        OpenDataFile(*path);
}

void TFormMain::N9Click()
{
    if (StringGridFiltr->RowCount() - 1 < MainRules::RowsForReports)
        return;
    if (reportsLink)
        reportsLink->ToggleStatistics();
}

void TFormMain::ShownRowsChanged()
{
    if (reportsLink)
        reportsLink->ShownRowsChanged();
}

// The filter works on the master table, so it stays in reach whatever it left shown: a filter that
// left fewer rows than the statistics need can always be reset.
void TFormMain::N10Click()
{
    if (LastRecordRow(*StringGrid) >= MainRules::RowsForReports && reportsLink)
        reportsLink->ToggleFilter();
}

void TFormMain::N12Click()
{
    if (reportsLink)
        reportsLink->ToggleGraphSet();
}

// N2 and N3 work as an exclusive pair over ini.rhAbsoluteOn: each checks itself and unchecks the
// other before the columns are laid out again.
void TFormMain::N2Click()
{
    ini.rhAbsoluteOn = false;
    N2->setChecked(true);
    N3->setChecked(false);
    LayoutColumns();
}

void TFormMain::N3Click()
{
    ini.rhAbsoluteOn = true;
    N2->setChecked(false);
    N3->setChecked(true);
    LayoutColumns();
}

void TFormMain::N13startTrayClick()
{
    ini.startTray = N13startTray->isChecked();
}

void TFormMain::N14startAutoClick()
{
    // Any change to the auto-start setting also cancels a pending automatic read.
    ini.startAuto = N14startAuto->isChecked();
    if (deviceLink)
        deviceLink->CancelAutomaticRead();
}

void TFormMain::N14logerClick()
{
    ini.logFile = N14loger->isChecked();
}

void TFormMain::N1231Click()
{
    // The block choice shows or hides at once; CompleteBlocks reads N1231 again at the next load.
    ini.logBlocks = N1231->isChecked();
    ComboBox2->setVisible(ini.logBlocks);
    LabelBlocks->setVisible(ini.logBlocks);
}

void TFormMain::N8Click()
{
    if (reportsLink)
        reportsLink->Save();
}

void TFormMain::N7Click()
{
    if (reportsLink)
        reportsLink->Print(false);
}

void TFormMain::N15Click()
{
    if (reportsLink)
        reportsLink->Print(true);
}

// Either check ends the wait: the file appearing, or the count. With the count at 0 and no file,
// ticks 1 to 31 raise it to 31, and tick 32 stops the timer.
void TFormMain::TimerSaveXLSTimer()
{
    // The count runs over the whole run, as it always did: once past 30, every later wait ends at
    // its first tick.
    if (QFileInfo::exists(xlsxFileName)) {
        TimerSaveXLS->stop();
        ButtonSaveXLS->hide();
    }
    if (xlsxTicks > WorkbookWaitTicks) {
        TimerSaveXLS->stop();
        ButtonSaveXLS->hide();
    } else {
        ++xlsxTicks;
    }
}

// Created on first use at high resolution and owned by the window, so every later call returns the
// same printer with its settings.
QPrinter& TFormMain::Printer()
{
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

void TFormMain::N4Click()
{
    QApplication::clipboard()->setText(clipLine);
}

void TFormMain::ApplicationEventsMessage(int hotKeyId)
{
    switch (hotKeyId) {
    case MainTexts::HotKeyServicePanel:
        if (PanelSystem->isVisible()) {
            PanelSystem->hide();
            // The service panel is parked at 500,500 when hidden and brought back to 10,40 and
            // raised above the other widgets when shown.
            PanelSystem->move(500, 500);
        } else {
            PanelSystem->move(10, 40);
            PanelSystem->show();
            PanelSystem->raise();
        }
        break;
    case MainTexts::HotKeyServicePages:
        if (deviceLink)
            deviceLink->ToggleServiceTabs();
        break;
    case MainTexts::HotKeyRegistrar:
        if (deviceLink)
            deviceLink->ToggleRegisterButton();
        break;
    default:
        break;
    }
}

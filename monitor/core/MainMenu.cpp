// The main window's controls, menu, tray and service keys.
#include "monitor/core/LogReader.h"
#include "monitor/core/MainRules.h"
#include "monitor/core/MainTexts.h"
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
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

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

void TFormMain::DisableReadControls()
{
    ButtonRead->setEnabled(false);
    ComboBoxSourceData->setEnabled(false);
}

void TFormMain::ButtonReadClick()
{
    if (ComboBoxSourceData->currentIndex() == 0) {
        ComboBoxDevices->setEnabled(false);
        ComboBoxSourceData->setEnabled(false);
        ButtonRead->setEnabled(false);
        Button3P->setEnabled(false);
        Chart->hide();
        StringGridFiltr->hide();
        Splitter1->hide();
        ClearData();
        loading = true;
        SetProgress(LoadingProgressText(0));
        if (deviceLink)
            deviceLink->ReadLimitParameters();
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
        ButtonRead->setText(MainTexts::Stop());
        Button3P->setEnabled(false);
        if (deviceLink)
            deviceLink->ReadLimitParameters();
        const bool withPressure = !InstrumentWithoutPressure();
        SeriesP->SetActive(withPressure);
        SeriesP->SetShowInLegend(withPressure);
        LayoutColumns();
        if (deviceLink) {
            deviceLink->ReadCurrentMeasurement();
            deviceLink->StartMeasurementTimer();
        }
    } else {
        measuring = false;
        ComboBoxDevices->setEnabled(true);
        ComboBoxSourceData->setEnabled(true);
        ButtonRead->setText(MainTexts::Start());
        Button3P->setEnabled(true);
        if (deviceLink)
            deviceLink->StopMeasurementTimer();
    }
    ApplyGraphSettings();
}

void TFormMain::ComboBoxSourceDataChange()
{
    const int item = ComboBoxSourceData->currentIndex();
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
    if (const auto ms = MainRules::PollingIntervalMs(item); ms && deviceLink)
        deviceLink->SetMeasurementInterval(*ms);
    ini.IntervalReq = item;
}

void TFormMain::ComboBoxDevicesChange()
{
    if (deviceLink)
        deviceLink->SelectDevice(ComboBoxDevices->currentIndex());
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

void TFormMain::TimerStartTimer()
{
    if (ini.startTray)
        ButtonMinimizeClick();
    TimerStart->stop();
}

void TFormMain::N14Click()
{
    const auto path = Dialogs::GetOpenFileName(this, QStringLiteral("*.log (*.log);;Все (*)"));
    if (path)
        OpenDataFile(*path);
}

void TFormMain::N9Click()
{
    if (StringGridFiltr->RowCount() < 3)
        return;
    if (reportsLink)
        reportsLink->ToggleStatistics();
}

void TFormMain::N10Click()
{
    if (StringGridFiltr->RowCount() >= 3 && reportsLink)
        reportsLink->ToggleFilter();
}

void TFormMain::N12Click()
{
    if (reportsLink)
        reportsLink->ToggleGraphSet();
}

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
    ini.logBlocks = N1231->isChecked();
    ComboBox2->setVisible(ini.logBlocks);
    LabelBlocks->setVisible(ini.logBlocks);
}

// Saving, printing and the workbook wait arrive with the export windows.
void TFormMain::N8Click() {}
void TFormMain::N7Click() {}
void TFormMain::N15Click() {}
void TFormMain::TimerSaveXLSTimer() {}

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

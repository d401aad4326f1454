#include "monitor/core/main.h"
#include "monitor/device/Read.h"
#include "monitor/device/setting.h"
#include "platform/Chart.h"
#include "platform/Clock.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace {
QString DeviceItemText(int i)
{
    const FoundDevice& entry = devices.Entry(i);
    return QStringLiteral("серия ") + QString::number(entry.series) + QStringLiteral(" номер ") +
           entry.number;
}

void SetMenuItemsEnabled(bool enabled)
{
    for (QAction* item :
         {FormMain->N1, FormMain->N7, FormMain->N8, FormMain->N9, FormMain->N10, FormMain->N12})
        if (item)
            item->setEnabled(enabled);
}

// Polling stops with the instrument it polls; the live window's start button follows it.
void StopPolling()
{
    FormSetting->Timer2->stop();
    FormRead->ButtonReg->setEnabled(false);
    FormRead->ButtonStartMon->setEnabled(false);
    FormRead->ButtonStartMon->setText(QStringLiteral("Старт"));
}

// The device box is rebuilt whenever it no longer shows the table: two instruments swapped
// between scans keep the count but change the texts.
void SyncDeviceBox()
{
    QComboBox* box = FormMain->ComboBoxDevices;
    bool same = box->count() == devices.Count();
    for (int i = 0; same && i < devices.Count(); ++i)
        same = box->itemText(i) == DeviceItemText(i);
    if (same)
        return;
    const QSignalBlocker blocker(box);
    box->clear();
    for (int i = 0; i < devices.Count(); ++i)
        box->addItem(DeviceItemText(i));
}

void SelectDeviceItem(int k)
{
    const QSignalBlocker blocker(FormMain->ComboBoxDevices);
    FormMain->ComboBoxDevices->setCurrentIndex(k);
}

// While a measurement runs ("Стоп") or a memory load runs, the main window keeps its source box
// and device box disabled; switching either in the middle would mix two sources in one table.
void EnableMainReadControls()
{
    if (FormMain->Loading())
        return; // the load re-enables everything when it ends
    FormMain->EnableReadControls();
    if (FormMain->Measuring()) {
        FormMain->ComboBoxSourceData->setEnabled(false);
        FormMain->ComboBoxDevices->setEnabled(false);
    }
}

void NoInstrument(bool hadSelection)
{
    FormSetting->DisableControls();
    FormMain->DisableReadControls();
    {
        const QSignalBlocker blocker(FormMain->ComboBoxDevices);
        FormMain->ComboBoxDevices->clear();
        FormMain->ComboBoxDevices->setEditText(QString());
    }
    if (hadSelection) {
        StopPolling();
        FormMain->setWindowTitle(MainCaption());
    }
}

void SelectionFound(int k)
{
    SelectDeviceItem(k);
    if (const auto number = ReadParam(devices.SelectedHandle(), hidReport, parDeviceNumber);
        number && FormSetting->EditDeviceNumber)
        FormSetting->EditDeviceNumber->setText(QString::number(*number));
    Clock::Sleep(500);
    const FoundDevice& entry = devices.Entry(k);
    const QString identity = QString::number(entry.series) + QLatin1Char(' ') + entry.number;
    FormRead->setWindowTitle(QStringLiteral("Мониторинг: № ") + identity);
    FormMain->setWindowTitle(MainCaption() + QStringLiteral(" (№") + identity + QLatin1Char(')'));
    FormRead->ButtonReg->setEnabled(true);
    FormRead->ButtonStartMon->setEnabled(true);
    FormSetting->EnableControls();
    if (FormMain->N14startAuto->isChecked() && autoStartPending) {
        autoStartPending = false;
        FormMain->ButtonReadClick();
    }
    EnableMainReadControls();
    if (!FormMain->Chart->isHidden())
        SetMenuItemsEnabled(true);
}

void SelectionLost()
{
    FormSetting->DisableControls();
    SelectDeviceItem(0);
    FormMain->setWindowTitle(MainCaption());
    StopPolling();
    FormMain->ButtonRead->setEnabled(false);
    SetMenuItemsEnabled(false);
}
} // namespace

void TFormSetting::Timer1Timer()
{
    Timer1->setInterval(1000);
    Timer1->stop();
    ListBoxDevices->clear();

    const bool hadSelection = devices.HasSelection();
    const ScanResult scan = ScanDevices(MonitorScanRules, hidReport, devices.Table());
    if (scan.setUnavailable)
        AddLogMessage(QStringLiteral("Failed to open handle to HID device set"));
    for (const QString& note : scan.notes)
        AddLogMessage(note);
    // Every scan opens each instrument anew: adopting the new table closes the handles of the previous
    // one, after the selection's handle has followed.
    switch (devices.Adopt(scan.table)) {
    case DeviceSelection::Outcome::NoInstrument:
        NoInstrument(hadSelection);
        break;
    case DeviceSelection::Outcome::Found:
        SyncDeviceBox();
        SelectionFound(devices.SelectedIndex());
        EnableControls();
        break;
    case DeviceSelection::Outcome::Pending:
        SyncDeviceBox();
        SelectionLost();
        EnableControls();
        break;
    }
    Timer1->start();
}

void TFormSetting::ListBoxDevicesClick()
{
    const int k = ListBoxDevices->currentRow();
    if (k < 0 || k >= devices.Count())
        return;
    const FoundDevice& entry = devices.Entry(k);
    AddLogMessage(QStringLiteral("Выбрано устройство ZEF серии ") + QString::number(entry.series) +
                  QStringLiteral(" номер ") + entry.number);
    devices.Select(k);
    EnableControls();
    FormMain->EnableReadControls();
}

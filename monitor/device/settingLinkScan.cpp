#include "platform/Chart.h"
#include "platform/Clock.h"
#include "monitor/device/Read.h"
#include "monitor/core/main.h"
#include "monitor/device/setting.h"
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
    return QStringLiteral("серия ") + QString::number(deviceSeries[static_cast<std::size_t>(i)]) +
           QStringLiteral(" номер ") + deviceNumbers[static_cast<std::size_t>(i)];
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
    bool same = box->count() == deviceCount;
    for (int i = 0; same && i < deviceCount; ++i)
        same = box->itemText(i) == DeviceItemText(i);
    if (same)
        return;
    const QSignalBlocker blocker(box);
    box->clear();
    for (int i = 0; i < deviceCount; ++i)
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

int FindSelection()
{
    int found = -1;
    for (int i = 0; i < deviceCount; ++i)
        if (deviceSeries[static_cast<std::size_t>(i)] == selSeries &&
            deviceNumbers[static_cast<std::size_t>(i)] == selNumber)
            found = i; // with duplicates the last entry wins
    return found;
}

void NoInstrument(bool hadSelection)
{
    selSeries = 0;
    selNumber.clear();
    hDevice = InvalidHandle;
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
    const auto at = static_cast<std::size_t>(k);
    SelectDeviceItem(k);
    hDevice = deviceHandles[at];
    if (const auto number = ReadParam(hDevice, hidReport, parDeviceNumber);
        number && FormSetting->EditDeviceNumber)
        FormSetting->EditDeviceNumber->setText(QString::number(*number));
    Clock::Sleep(500);
    const QString identity = QString::number(deviceSeries[at]) + QLatin1Char(' ') + deviceNumbers[at];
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
    selSeries = deviceSeries[0];
    selNumber = deviceNumbers[0];
    SelectDeviceItem(0);
    hDevice = InvalidHandle;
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

    const std::vector<DeviceHandle> previous(deviceHandles.begin(), deviceHandles.begin() + deviceCount);
    const bool hadSelection = selSeries != 0 || !selNumber.isEmpty();
    const ScanResult scan = ScanDevices(MonitorScanRules, hidReport);
    if (scan.setUnavailable)
        AddLogMessage(QStringLiteral("Failed to open handle to HID device set"));
    for (const QString& note : scan.notes)
        AddLogMessage(note);
    const DeviceTable& found = scan.table;
    for (std::size_t i = found.size(); i < previous.size(); ++i)
        deviceHandles[i] = InvalidHandle;
    deviceCount = static_cast<int>(found.size());
    for (int i = 0; i < deviceCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        deviceHandles[at] = found[at].handle;
        deviceSeries[at] = found[at].series;
        deviceNumbers[at] = found[at].number;
    }

    if (deviceCount == 0) {
        NoInstrument(hadSelection);
    } else {
        SyncDeviceBox();
        if (const int k = FindSelection(); k >= 0)
            SelectionFound(k);
        else
            SelectionLost();
        EnableControls();
    }

    // Every scan opens each instrument anew, so every handle of the previous table is done with.
    for (const DeviceHandle handle : previous)
        HidLink::Instance().Close(handle);
    Timer1->start();
}

void TFormSetting::ListBoxDevicesClick()
{
    const int k = ListBoxDevices->currentRow();
    if (k < 0 || k >= deviceCount)
        return;
    const auto at = static_cast<std::size_t>(k);
    AddLogMessage(QStringLiteral("Выбрано устройство ZEF серии ") + QString::number(deviceSeries[at]) +
                  QStringLiteral(" номер ") + deviceNumbers[at]);
    hDevice = deviceHandles[at];
    selSeries = deviceSeries[at];
    selNumber = deviceNumbers[at];
    EnableControls();
    FormMain->EnableReadControls();
}

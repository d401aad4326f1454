#include "monitor/core/DeviceLink.h"
#include "monitor/core/MainTexts.h"
#include "monitor/device/Read.h"
#include "monitor/device/setting.h"
#include "platform/Clock.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {
QString DeviceItemText(const FoundDevice& entry)
{
    return QStringLiteral("серия ") + QString::number(entry.series) + QStringLiteral(" номер ") +
           entry.number;
}

QStringList DeviceItems()
{
    QStringList items;
    for (const FoundDevice& entry : devices.Table())
        items << DeviceItemText(entry);
    return items;
}

// Polling stops with the instrument it polls; the live window's start button follows it.
void StopPolling()
{
    FormSetting->Timer2->stop();
    FormRead->ButtonReg->setEnabled(false);
    FormRead->ButtonStartMon->setEnabled(false);
    FormRead->ButtonStartMon->setText(MainTexts::Start());
}

void NoInstrument(bool hadSelection)
{
    FormSetting->DisableControls();
    mainWindowLink->DisableReadControls();
    mainWindowLink->ShowDevices({});
    if (hadSelection) {
        StopPolling();
        mainWindowLink->ShowInstrument({});
    }
}

void SelectionFound(int k)
{
    MainWindowLink& main = *mainWindowLink;
    main.SelectDeviceItem(k);
    if (const auto number = ReadParam(devices.SelectedHandle(), hidReport, parDeviceNumber);
        number && FormSetting->EditDeviceNumber)
        FormSetting->EditDeviceNumber->setText(QString::number(*number));
    Clock::Sleep(500);
    const FoundDevice& entry = devices.Entry(k);
    const QString identity = QString::number(entry.series) + QLatin1Char(' ') + entry.number;
    FormRead->setWindowTitle(QStringLiteral("Мониторинг: № ") + identity);
    main.ShowInstrument(identity);
    FormRead->ButtonReg->setEnabled(true);
    FormRead->ButtonStartMon->setEnabled(true);
    FormSetting->EnableControls();
    if (main.ReadAtStartChecked() && autoStartPending) {
        autoStartPending = false;
        main.ButtonReadClick();
    }
    main.EnableReadControls();
    main.EnableInstrumentCommands();
}

void SelectionLost()
{
    FormSetting->DisableControls();
    mainWindowLink->SelectDeviceItem(0);
    mainWindowLink->ShowInstrument({});
    StopPolling();
    mainWindowLink->DisableInstrumentCommands();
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
    const DeviceSelection::Outcome outcome = devices.Adopt(scan.table);
    if (outcome == DeviceSelection::Outcome::NoInstrument) {
        NoInstrument(hadSelection);
    } else {
        mainWindowLink->ShowDevices(DeviceItems());
        if (outcome == DeviceSelection::Outcome::Found)
            SelectionFound(devices.SelectedIndex());
        else
            SelectionLost();
        EnableControls();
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
    mainWindowLink->EnableReadControls();
}

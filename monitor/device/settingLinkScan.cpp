#include "monitor/core/DeviceLink.h"
#include "monitor/core/MainTexts.h"
#include "monitor/device/Read.h"
#include "monitor/device/setting.h"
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

QString SelectedIdentity()
{
    return QString::number(devices.SelectedSeries()) + QLatin1Char(' ') + devices.SelectedNumber();
}

// Polling stops with the instrument it polls: the live window's start button follows it, and a main
// window that was measuring returns to "Старт" and tells the user which instrument went.
void StopPolling(const QString& goneIdentity)
{
    FormSetting->Timer2->stop();
    FormRead->ButtonReg->setEnabled(false);
    FormRead->ButtonStartMon->setEnabled(false);
    FormRead->ButtonStartMon->setText(MainTexts::Start());
    mainWindowLink->MeasurementStopped(
        QStringLiteral("Прибор №%1 отключён или не отвечает: текущие измерения "
                       "остановлены. Нажмите «%2», когда он снова появится в списке.")
            .arg(goneIdentity, MainTexts::Start()));
}

void NoInstrument(const std::optional<QString>& goneIdentity)
{
    FormSetting->DisableControls();
    if (goneIdentity) {
        StopPolling(*goneIdentity);
        mainWindowLink->ShowInstrument({});
    }
    mainWindowLink->DisableReadControls();
    mainWindowLink->ShowDevices({});
}

void SelectionLost(const std::optional<QString>& goneIdentity)
{
    FormSetting->DisableControls();
    mainWindowLink->SelectDeviceItem(0);
    mainWindowLink->ShowInstrument({});
    StopPolling(goneIdentity.value_or(QString()));
    mainWindowLink->DisableInstrumentCommands();
}
} // namespace

void TFormSetting::Timer1Timer()
{
    Timer1->setInterval(1000);
    Timer1->stop();
    ListBoxDevices->clear();

    const std::optional<QString> selectedBefore =
        devices.HasSelection() ? std::optional<QString>(SelectedIdentity()) : std::nullopt;
    const ScanResult scan = ScanDevices(MonitorScanRules, hidReport, devices.Table());
    if (scan.setUnavailable)
        AddLogMessage(DeviceSetUnavailableMessage());
    for (const QString& note : scan.notes)
        AddLogMessage(note);
    // Every scan opens each instrument anew: adopting the new table closes the handles of the previous
    // one, after the selection's handle has followed.
    const DeviceSelection::Outcome outcome = devices.Adopt(scan.table);
    if (outcome == DeviceSelection::Outcome::NoInstrument) {
        NoInstrument(selectedBefore);
        Timer1->start();
        return;
    }
    mainWindowLink->ShowDevices(DeviceItems());
    if (outcome == DeviceSelection::Outcome::Pending) {
        SelectionLost(selectedBefore);
        EnableControls();
        Timer1->start();
        return;
    }
    mainWindowLink->SelectDeviceItem(devices.SelectedIndex());
    // An instrument that kept silent in this scan has had its one reply wait of it.
    if (devices.Entry(devices.SelectedIndex()).answered) {
        if (const auto number = ReadParam(devices.SelectedHandle(), hidReport, parDeviceNumber);
            number && EditDeviceNumber)
            EditDeviceNumber->setText(QString::number(*number));
    }
    TimerScanPause->start();
}

void TFormSetting::TimerScanPauseTimer()
{
    MainWindowLink& main = *mainWindowLink;
    const QString identity = SelectedIdentity();
    FormRead->setWindowTitle(QStringLiteral("Мониторинг: № ") + identity);
    main.ShowInstrument(identity);
    FormRead->ButtonReg->setEnabled(true);
    FormRead->ButtonStartMon->setEnabled(true);
    EnableControls();
    // A read started in the middle of a load (from within its block dialog) would start a second load
    // inside the first: the automatic read waits for the load's end.
    if (main.ReadAtStartChecked() && autoStartPending && !main.Loading()) {
        autoStartPending = false;
        main.ButtonReadClick();
    }
    main.EnableReadControls();
    main.EnableInstrumentCommands();
    EnableControls();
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

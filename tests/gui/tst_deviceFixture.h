#pragma once
// The monitor's three windows that the instrument link touches, over a simulated HID bus, with a
// fixed clock and the Russian locale. Scans run only when a test calls Scan().
#include "monitor/core/main.h"
#include "monitor/device/Read.h"
#include "monitor/device/setting.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "simulator/SimulatedHid.h"
#include <QTimer>
#include <memory>

inline const QDateTime FixedNow(QDate(2024, 3, 15), QTime(13, 45, 30));

class DeviceForms
{
public:
    DeviceForms()
    {
        Clock::SetFake(true);
        Clock::SetNow([] { return FixedNow; });
        FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia));
        Dialogs::SetTestMode(true);
        Dialogs::ClearShownMessages();
        sim = std::make_unique<SimulatedHid>();
    }
    ~DeviceForms()
    {
        delete FormSetting;
        delete FormRead;
        delete FormMain;
        FormSetting = nullptr;
        FormRead = nullptr;
        FormMain = nullptr;
        sim.reset();
        Clock::SetNow({});
    }
    DeviceForms(const DeviceForms&) = delete;
    DeviceForms& operator=(const DeviceForms&) = delete;

    // The windows in the program's order; the link state starts as at program start.
    void Create()
    {
        autoStartPending = true;
        msgCount = 0;
        FormMain = new TFormMain;
        FormRead = new TFormRead;
        FormSetting = new TFormSetting;
        FormSetting->Timer1->stop();
    }

    // Whole scans: the pause after a found selection is cut short.
    void Scan(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            FormSetting->Timer1Timer();
            if (FormSetting->TimerScanPause->isActive()) {
                FormSetting->TimerScanPause->stop();
                FormSetting->TimerScanPauseTimer();
            }
            FormSetting->Timer1->stop();
        }
    }

    // Requests of one command (and, for command 5, one parameter) that reached an interface.
    int RequestCount(int interfaceIndex, std::uint8_t command, int param = -1) const
    {
        int count = 0;
        for (const SimRequest& r : sim->bus.RequestsTo(interfaceIndex))
            if (r[1] == command && (param < 0 || (r[2] | r[3] << 8) == param))
                ++count;
        return count;
    }

    std::unique_ptr<SimulatedHid> sim;
};

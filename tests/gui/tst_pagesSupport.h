/*
 * Builds a test bench around the settings window: a simulated HID bus with one instrument, a
 * TFormSetting published as the global FormSetting, and a device table adopted from a scan with
 * that instrument selected. Tests act on the form and then inspect the instrument's parameters,
 * the raw requests it received and the message list. Requests and Messages report only what came
 * after the marks set by ClearRequests and ClearMessages, so set-up traffic is left out. The
 * constructor fakes the clock, and the destructor closes the devices and drops the global before
 * the form goes.
 */
#pragma once
// The device-link window on a simulated instrument, for the tests of its service pages.
#include "monitor/device/setting.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include "protocol/HidLink.h"
#include "simulator/SimulatedHid.h"
#include <QListWidget>
#include <QLocale>
#include <QTest>
#include <memory>

// Holds one report as the instrument received it, with the command, parameter number and value
// unpacked from its bytes.
struct Request
{
    std::uint8_t command;
    std::uint16_t param; // commands 5 and 6
    std::int32_t value;  // command 6
    sHidReport report;
};

class PagesBench
{
public:
    PagesBench();
    ~PagesBench();

    TFormSetting& Form() { return *form; }
    void DropHandle();    // no instrument selected
    void CloseHandle();   // the selected instrument's handle was closed by a later scan
    void FailExchanges(); // the instrument stops answering
    std::int32_t Param(std::uint16_t number) const;
    void SetParam(std::uint16_t number, std::int32_t value);
    void SetLogBytes(std::int32_t bytes);
    std::vector<Request> Requests() const; // since the last ClearRequests
    void ClearRequests();

    // The texts AddLogMessage put into the message list, without their time of day.
    QStringList Messages() const
    {
        QStringList texts;
        // Starts at messageMark, so lines from before the last ClearMessages are skipped, and
        // section keeps only the text after the first " -> ", dropping the time prefix.
        for (int i = messageMark; i < form->ListBox1->count(); ++i)
            texts << form->ListBox1->item(i)->text().section(QStringLiteral(" -> "), 1);
        return texts;
    }
    void ClearMessages() { messageMark = form->ListBox1->count(); }

private:
    SimInstrument& Instrument() const { return sim.bus.InstrumentAt(0); }

    // Mutable so that const accessors such as Param and Requests can reach the bus.
    mutable SimulatedHid sim;
    std::unique_ptr<TFormSetting> form;
    std::size_t requestMark = 0;
    int messageMark = 0;
};

inline PagesBench::PagesBench()
{
    // The fake clock goes in before the form is built, and the destructor clears its time source
    // again with SetNow({}).
    Clock::SetFake(true);
    sim.bus.AddInstrument(L"8C000123", 1234);
    form = std::make_unique<TFormSetting>();
    FormSetting = form.get();
    // The instrument as a scan leaves it: listed and selected, its handle open.
    devices.Adopt(ScanDevices(MonitorScanRules, hidReport).table);
    devices.Select(0);
    // The marks move past the scan's requests and any messages from building the form, so each
    // test sees only its own.
    ClearRequests();
    ClearMessages();
}

inline PagesBench::~PagesBench()
{
    // Devices are closed and the global pointer cleared before the form is destroyed, and the
    // fixed time source is dropped so the next bench starts without one.
    devices.CloseAll();
    FormSetting = nullptr;
    form.reset();
    Clock::SetNow({});
}

inline void PagesBench::DropHandle()
{
    // An empty table leaves no instrument selected.
    devices.Adopt({});
}
inline void PagesBench::CloseHandle()
{
    // Closes the handle through the link but keeps the device listed and selected.
    HidLink::Instance().Close(devices.SelectedHandle());
}
inline void PagesBench::FailExchanges()
{
    Instrument().mute = true;
}
inline std::int32_t PagesBench::Param(std::uint16_t number) const
{
    return Instrument().Param(number);
}
inline void PagesBench::SetParam(std::uint16_t number, std::int32_t value)
{
    Instrument().SetParam(number, value);
}

inline void PagesBench::SetLogBytes(std::int32_t bytes)
{
    // Makes one record per 16 bytes, so 160 gives 10 records and 4096 gives 256, and any remainder
    // below 16 is dropped.
    Instrument().FillLog(bytes / 16, 5, SimCivilSeconds(2024, 1, 1, 0, 0, 0));
}

inline std::vector<Request> PagesBench::Requests() const
{
    const std::vector<SimRequest> all = sim.bus.RequestsTo(0);
    std::vector<Request> requests;
    for (std::size_t i = requestMark; i < all.size(); ++i) {
        const SimRequest& b = all[i];
        Request r{};
        std::copy(b.begin(), b.end(), r.report.bytes.begin());
        r.command = b[1];
        // The bytes are little-endian. Bytes 2 and 3 hold the parameter number, so 0x34 then 0x12
        // give 0x1234. Bytes 4 to 7 give the 32-bit value in the same way, cast to signed, so four
        // 0xFF bytes read as -1.
        r.param = static_cast<std::uint16_t>(b[2] | b[3] << 8);
        r.value = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(b[4]) | static_cast<std::uint32_t>(b[5]) << 8 |
            static_cast<std::uint32_t>(b[6]) << 16 | static_cast<std::uint32_t>(b[7]) << 24);
        requests.push_back(r);
    }
    return requests;
}

inline void PagesBench::ClearRequests()
{
    // Moves the mark to the end of what the instrument has received so far.
    requestMark = sim.bus.RequestsTo(0).size();
}

inline std::vector<std::uint8_t> Commands(const std::vector<Request>& requests)
{
    std::vector<std::uint8_t> commands;
    for (const Request& r : requests)
        commands.push_back(r.command);
    return commands;
}

// (number, value) of every command 6, in the order sent.
inline std::vector<std::pair<std::uint16_t, std::int32_t>> Written(const std::vector<Request>& requests)
{
    std::vector<std::pair<std::uint16_t, std::int32_t>> written;
    for (const Request& r : requests)
        if (r.command == cmdWriteParam)
            written.emplace_back(r.param, r.value);
    return written;
}

inline void PinRussianLocale()
{
    // A Russian locale gives the comma decimal separator that the expected texts rely on.
    FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia));
}

#pragma once
// The USB HID link: hidapi loaded at run time, handles, one bounded exchange, the write session.
// Every failure is reported to the caller; a failed exchange never leaves a reply behind.
#include "protocol/HidReport.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct HidFunctions;

using DeviceHandle = int;
constexpr DeviceHandle InvalidHandle = -1;

struct HidInterfaceInfo
{
    QByteArray path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::optional<QString> serial; // nullopt: the serial number could not be read
};

class HidLink
{
public:
    static HidLink& Instance();

    enum class BindResult { Ok, LibraryMissing, EntryPointMissing };
    BindResult Bind(); // loads libhidapi-hidraw.so.0 and every function by name
    void Release();
    bool Usable() const;

    std::optional<std::vector<HidInterfaceInfo>> Enumerate(); // nullopt: the set cannot be opened
    DeviceHandle Open(const QByteArray& path);                // InvalidHandle on failure
    void Close(DeviceHandle handle);
    bool IsOpen(DeviceHandle handle) const;

    // One request/reply pair with a bounded wait; false on a failed write, a timeout or a short
    // read, and then the report still holds the request. After a timeout the instrument still owes
    // that reply: the next exchange with it on any handle first waits for it (at most two more
    // waits) and drops it, so a late reply is never taken for the reply of a later request.
    bool Exchange(DeviceHandle handle, sHidReport& report);
    QString LastError() const;

    // The bounded wait for a reply, 1000 ms unless changed.
    void SetReplyTimeoutMs(int milliseconds);
    int ReplyTimeoutMs() const;

    // Test seams, taking effect at the next Bind(): a function table used instead of the library
    // (nullptr goes back to the library), and the file name of the library to load.
    static void SetFunctionsForTest(const HidFunctions* functions);
    static void SetLibraryNameForTest(const QByteArray& fileName); // empty: the default name
};

// The lines the link's owner logs for a failed Bind(), in order: "Failed to load hid.dll" when the
// library is missing, then "Couldn't find one or more HID entry points" for either failure.
QStringList BindFailureMessages(HidLink::BindResult result);

// Convenience over Exchange.
std::optional<std::int32_t> ReadParam(DeviceHandle h, sHidReport& r, std::uint16_t number);
std::optional<std::int32_t> ReadChannel(DeviceHandle h, sHidReport& r, std::uint8_t channel);
// Parameter writes of one session, (number, value) in the order they are sent.
using ParamWrites = std::vector<std::pair<std::uint16_t, std::int32_t>>;
// Command 3, one command 6 per write in order, command 4 (and command 10 when asked).
// Stops at the first failed exchange and returns false.
bool WriteSession(DeviceHandle h, sHidReport& r, const ParamWrites& params, bool applyNetwork = false);

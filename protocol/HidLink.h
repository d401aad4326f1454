#pragma once
// The USB HID link: hidapi loaded at run time, handles, one bounded exchange, the write session.
// Every failure is reported to the caller; a failed exchange never leaves a reply behind.
#include "protocol/HidReport.h"
#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct HidFunctions;

// What only a developer can use (hidapi's error text, device paths, reply bytes) is logged here, to the
// standard error output; the message lines get the Russian text of LastError().
Q_DECLARE_LOGGING_CATEGORY(lcHidLink)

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

    // One request/reply pair, in this program's turn with the instrument; false on a failed write, a
    // timeout or a short read, and then the report still holds the request. Its reply has one whole
    // reply wait from the request. A reply that missed its exchange is still owed for three reply waits
    // from its request, to every program: the instrument answers in order, so the owed replies come
    // first and are dropped, and a late reply is never taken for the reply of a later request.
    bool Exchange(DeviceHandle handle, sHidReport& report);
    // Keeps every other program's exchanges with the handle's instrument out until EndTurn, so that a
    // write session reaches the instrument whole; the exchanges in between share the turn. False when
    // another program kept the instrument for a whole reply wait. Every exchange and open takes a turn
    // the same way, and fails as busy when it cannot.
    bool BeginTurn(DeviceHandle handle);
    void EndTurn(DeviceHandle handle);
    // Why the last operation failed, in Russian, to follow "Нет ответа от прибора: ".
    QString LastError() const;
    // The last failure came from another program holding the instrument: it is not gone.
    bool LastFailedBusy() const;
    // Russian lines for the user, each given once: instruments with which this program cannot take
    // turns (their device node cannot be opened), so other programs may get in the way.
    QStringList TakeNotices();

    // While one lives, the turns taken wait for busy instruments one reply wait in all, not each: a
    // scan passes a busy instrument over instead of holding the program for each exchange.
    class SharedTurnWait
    {
    public:
        SharedTurnWait();
        ~SharedTurnWait();
        SharedTurnWait(const SharedTurnWait&) = delete;
        SharedTurnWait& operator=(const SharedTurnWait&) = delete;

    private:
        bool nested = false;
    };

    // The bounded wait for a reply, 1000 ms unless changed.
    void SetReplyTimeoutMs(int milliseconds);
    int ReplyTimeoutMs() const;

    // Test seams, taking effect at the next Bind(): a function table used instead of the library
    // (nullptr goes back to the library), and the file name of the library to load.
    static void SetFunctionsForTest(const HidFunctions* functions);
    static void SetLibraryNameForTest(const QByteArray& fileName); // empty: the default name
    // The link's milliseconds, for a simulated bus that keeps its own clock (empty: the steady clock).
    static void SetTickSourceForTest(std::function<std::int64_t()> tickMs);
    // How the link pauses while another program has its turn (empty: the thread sleeps).
    static void SetSleeperForTest(std::function<void(int)> sleepMs);
};

// The lines the link's owner logs for a failed Bind(), in order: that the library did not load, when
// it is missing, then that its functions are missing, for either failure.
QStringList BindFailureMessages(HidLink::BindResult result);

// Convenience over Exchange.
std::optional<std::int32_t> ReadParam(DeviceHandle h, sHidReport& r, std::uint16_t number);
std::optional<std::int32_t> ReadChannel(DeviceHandle h, sHidReport& r, std::uint8_t channel);
// Parameter writes of one session, (number, value) in the order they are sent.
using ParamWrites = std::vector<std::pair<std::uint16_t, std::int32_t>>;
// Command 3, one command 6 per write in order, command 4 (and command 10 when asked), in one turn.
// Stops at the first failed exchange and returns false.
bool WriteSession(DeviceHandle h, sHidReport& r, const ParamWrites& params, bool applyNetwork = false);

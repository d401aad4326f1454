#pragma once
// The simulated HID bus: the interfaces in enumeration order (instruments and other devices), the
// handles opened on them, and what each handle sent. Replies go, as with hidraw, to every open handle
// of the instrument's interface.
#include "simulator/SimInstrument.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SimPending
{
    std::vector<std::uint8_t> bytes;
    std::int64_t arrivesAtMs = 0; // on the bus's clock
};

struct SimInterface
{
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::optional<std::wstring> serial; // nullopt: the serial number cannot be read
    int instrument = -1;                // index into SimBus::instruments, -1 for other devices
    bool present = true;                // false once unplugged
    bool openFails = false;
    // The instrument answers one request at a time: no reply arrives before the one before it.
    std::int64_t lastReplyAtMs = 0;
    // Replies on their way: a handle opened before one arrives gets it too.
    std::deque<SimPending> inFlight;
};

struct SimHandle
{
    int interfaceIndex = -1;
    bool open = true;
    std::vector<SimRequest> requests;
    using Pending = SimPending;
    std::deque<Pending> input;
};

// Another program on the bus, driven by the bus's virtual clock: whenever a wait lets time pass, each
// client runs at the times it asks for, as a program running beside the one under test would.
class SimClient
{
public:
    virtual ~SimClient() = default;
    virtual std::int64_t NextEventMs() const = 0;
    virtual void Run(std::int64_t nowMs) = 0;
};

// Created if need be, readable and writable by every user past the umask: programs of several users
// may share one simulated instrument, as they share a real one. -1 on failure.
int OpenForEveryUser(const std::string& path);

class SimBus
{
public:
    // Each interface's path is a file in `deviceFolder`, as a device node is, so that programs can
    // lock it. Without a folder the bus makes one of its own in the temporary directory, and removes it
    // with itself.
    explicit SimBus(std::string deviceFolder = {});
    ~SimBus();
    SimBus(const SimBus&) = delete; // its clock refers to the bus itself
    SimBus& operator=(const SimBus&) = delete;

    // Appends an instrument of the family as the next interface.
    SimInstrument& AddInstrument(const std::wstring& serial, std::int32_t number,
                                 std::int32_t seriesDigit = 0, std::uint16_t productId = 0x9912);
    void AddOtherDevice(std::uint16_t vendorId, std::uint16_t productId, const std::wstring& serial = L"");

    SimInstrument& InstrumentAt(int interfaceIndex);
    void Unplug(int interfaceIndex);

    // hidapi-like operations on handle ids; -1 for failures.
    int Open(const std::string& path);
    void Close(int handle);
    int Write(int handle, const std::uint8_t* data, std::size_t length);
    int Read(int handle, std::uint8_t* data, std::size_t length, int timeoutMs);

    int OpenHandleCount() const;
    // Lets the virtual clock pass, running the other clients at their times on the way.
    void AdvanceVirtual(int ms);
    // Every request that reached the interface, over all its handles, in order of handle.
    std::vector<SimRequest> RequestsTo(int interfaceIndex) const;

    std::deque<SimInstrument> instruments; // a deque keeps references stable while instruments are added
    std::vector<SimInterface> interfaces;
    std::vector<SimHandle> handles; // the id of a handle is its index
    // Every request in the order it reached the bus, with the handle that sent it.
    std::vector<std::pair<int, SimRequest>> wire;
    std::vector<SimClient*> clients;
    int opens = 0;
    int closes = 0;
    std::wstring lastError;
    // The bus's clock: a reply arrives at its time on it and a read waits on it. Tests keep the
    // default, a virtual clock that a wait merely advances; the drop-in library uses the real one.
    std::int64_t virtualNowMs = 0;
    std::function<std::int64_t()> nowMs = [this] { return virtualNowMs; };
    std::function<void(int)> sleep = [this](int ms) { AdvanceVirtual(ms); };
    // Called around every request with the instrument's state, so the drop-in library can share it
    // between processes.
    std::function<void()> beforeRequest = [] {};
    std::function<void()> afterRequest = [] {};
    // Replies for the handles of other processes too (the drop-in library): a reply goes out through
    // `publishReply`, which may hold it back behind replies of other processes, and reaches the handles
    // of this process when `collectReplies` brings it in. Empty: replies reach this process's handles at
    // once.
    std::function<void(int interfaceIndex, SimHandle::Pending& reply)> publishReply;
    std::function<void()> collectReplies;
    void Deliver(int interfaceIndex, const SimHandle::Pending& reply);

private:
    SimHandle* Live(int handle);
    std::string NextDeviceNode();
    bool runningClients = false;
    std::string deviceFolder;
    bool ownsFolder = false;
};

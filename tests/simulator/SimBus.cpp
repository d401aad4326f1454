/*
 * Builds the simulated HID bus: each added instrument or other device becomes an interface with a
 * lockable file as its path, and `Open` hands out integer handle ids that index `handles`. A write
 * is recorded on the handle and in `wire`, answered by the instrument under
 * `beforeRequest`/`afterRequest`, and queued with an arrival time on the bus clock. The reply
 * reaches every open handle of that interface, either at once through `Deliver` or later via
 * `publishReply` and `collectReplies`. `Read` and `AdvanceVirtual` move the virtual clock, and the
 * registered clients run at their requested times along the way.
 */
#include "simulator/SimBus.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

int OpenForEveryUser(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // The mode passed to open is narrowed by the umask, but fchmod is not, so the file ends up
    // 0666 whoever created it; a failing fchmod still returns the descriptor.
    if (fd >= 0)
        (void)::fchmod(fd, 0666);
    return fd;
}

SimBus::SimBus(std::string folder) : deviceFolder(std::move(folder))
{
    // A folder given by the caller is used as it is and is never removed.
    if (!deviceFolder.empty())
        return;
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "zef-simbus-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so `pattern` then names the created folder; ownsFolder
    // is set only when creation succeeded, so the destructor removes only a folder this bus made.
    if (::mkdtemp(pattern.data())) {
        deviceFolder = pattern;
        ownsFolder = true;
    }
}

SimBus::~SimBus()
{
    std::error_code error;
    if (ownsFolder)
        std::filesystem::remove_all(deviceFolder, error);
}

std::string SimBus::NextDeviceNode()
{
    // Numbered by the current interface count, so it must run before the push_back; the third
    // interface added gets "hidraw-sim2".
    const std::string path = deviceFolder + "/hidraw-sim" + std::to_string(interfaces.size());
    // Every user of the simulated instrument may lock it, as every user with access to a real one may.
    const int fd = OpenForEveryUser(path);
    // The descriptor only served to create the file; closing it at once leaves nothing held.
    if (fd >= 0)
        ::close(fd);
    return path;
}

SimInstrument& SimBus::AddInstrument(const std::wstring& serial, std::int32_t number,
                                     std::int32_t seriesDigit, std::uint16_t productId)
{
    instruments.emplace_back(number, seriesDigit);
    SimInterface i;
    i.path = NextDeviceNode();
    i.vendorId = 0x0483;
    i.productId = productId;
    i.serial = serial;
    i.instrument = int(instruments.size()) - 1;
    interfaces.push_back(i);
    return instruments.back();
}

void SimBus::AddOtherDevice(std::uint16_t vendorId, std::uint16_t productId, const std::wstring& serial)
{
    SimInterface i;
    i.path = NextDeviceNode();
    i.vendorId = vendorId;
    i.productId = productId;
    i.serial = serial;
    interfaces.push_back(i);
}

SimInstrument& SimBus::InstrumentAt(int interfaceIndex)
{
    // An other device has instrument -1, which `at` rejects with std::out_of_range, as it does an
    // index past the end.
    return instruments.at(interfaces.at(interfaceIndex).instrument);
}

void SimBus::Unplug(int interfaceIndex)
{
    // Open handles stay open, but their reads and writes now fail; Open and enumeration skip the
    // interface.
    interfaces.at(interfaceIndex).present = false;
}

SimHandle* SimBus::Live(int handle)
{
    // Closed handles keep their slot so that ids are never reused; Live returns null for them.
    if (handle < 0 || handle >= int(handles.size()) || !handles[handle].open)
        return nullptr;
    return &handles[handle];
}

int SimBus::Open(const std::string& path)
{
    // What arrived before the open never reaches the new handle.
    if (collectReplies)
        collectReplies();
    const auto it = std::find_if(interfaces.begin(), interfaces.end(),
                                 [&](const SimInterface& i) { return i.path == path && i.present; });
    // Only a present interface with the exact path opens; opens counts successes only.
    if (it == interfaces.end() || it->openFails) {
        lastError = L"no such device";
        return -1;
    }
    ++opens;
    SimHandle h;
    h.interfaceIndex = int(it - interfaces.begin());
    auto& inFlight = it->inFlight;
    const std::int64_t now = nowMs();
    // Replies already due are dropped and those still on the way are copied; at now 10 with
    // replies due at 5 and 20, the new handle gets only the one due at 20.
    inFlight.erase(std::remove_if(inFlight.begin(), inFlight.end(),
                                  [now](const SimPending& p) { return p.arrivesAtMs <= now; }),
                   inFlight.end());
    h.input.assign(inFlight.begin(), inFlight.end());
    handles.push_back(h);
    return int(handles.size()) - 1;
}

void SimBus::Close(int handle)
{
    if (SimHandle* h = Live(handle)) {
        h->open = false;
        // Its undelivered replies are discarded; a second Close of the same id fails Live, so
        // closes counts each handle once.
        h->input.clear();
        ++closes;
    }
}

int SimBus::Write(int handle, const std::uint8_t* data, std::size_t length)
{
    SimHandle* h = Live(handle);
    if (!h || !interfaces[h->interfaceIndex].present) {
        lastError = L"device unplugged";
        return -1;
    }
    // Zero-initialised, so a shorter write is padded with zeros and a longer one is cut at the
    // request size; the return value is still the caller's length.
    SimRequest request{};
    std::memcpy(request.data(), data, std::min(length, request.size()));
    h->requests.push_back(request);
    // Recorded before the instrument check, so writes to other devices also appear in `wire` and
    // the handle's requests; those devices never reply.
    wire.emplace_back(handle, request);
    const int interfaceIndex = h->interfaceIndex;
    if (interfaces[interfaceIndex].instrument < 0)
        return int(length);

    // Brackets the instrument's work, so shared state is loaded before Respond and stored after
    // it.
    beforeRequest();
    SimInstrument& instrument = instruments[interfaces[interfaceIndex].instrument];
    const std::optional<SimReply> reply =
        instrument.SilentAt(nowMs()) ? std::nullopt : instrument.Respond(request);
    afterRequest();
    if (!reply)
        return int(length);
    SimHandle::Pending pending;
    const std::size_t size =
        instrument.shortReplyBytes > 0 ? std::size_t(instrument.shortReplyBytes) : reply->size();
    pending.bytes.assign(reply->begin(), reply->begin() + std::min(size, reply->size()));
    SimInterface& face = interfaces[interfaceIndex];
    int latency = instrument.latencyMs;
    // The late delay applies to one reply only and then resets to -1, so later replies go back to
    // latencyMs.
    if (instrument.lateReplyAtMs >= 0 && nowMs() >= instrument.lateReplyAtMs) {
        latency = instrument.lateByMs;
        instrument.lateReplyAtMs = -1;
    }
    // Replies keep their order: with latency 10 at now 100 and the previous reply due at 115, this
    // one arrives at 115, not 110.
    pending.arrivesAtMs = std::max(nowMs() + latency, face.lastReplyAtMs);
    // publishReply gets the reply by reference and may move its arrival time; only the local path
    // records lastReplyAtMs here.
    if (publishReply) {
        publishReply(interfaceIndex, pending);
    } else {
        face.lastReplyAtMs = pending.arrivesAtMs;
        Deliver(interfaceIndex, pending);
    }
    return int(length);
}

void SimBus::Deliver(int interfaceIndex, const SimHandle::Pending& reply)
{
    auto& inFlight = interfaces[std::size_t(interfaceIndex)].inFlight;
    const std::int64_t now = nowMs();
    inFlight.erase(std::remove_if(inFlight.begin(), inFlight.end(),
                                  [now](const SimPending& p) { return p.arrivesAtMs <= now; }),
                   inFlight.end());
    inFlight.push_back(reply);
    // Every open handle of the interface gets the reply, the writer included, as with hidraw.
    for (SimHandle& other : handles)
        if (other.open && other.interfaceIndex == interfaceIndex)
            other.input.push_back(reply);
}

int SimBus::Read(int handle, std::uint8_t* data, std::size_t length, int timeoutMs)
{
    // A negative timeout counts as zero: a single check with no wait.
    const std::int64_t deadline = nowMs() + std::max(0, timeoutMs);
    for (;;) {
        if (collectReplies)
            collectReplies();
        SimHandle* h = Live(handle);
        if (!h || !interfaces[h->interfaceIndex].present) {
            lastError = L"device unplugged";
            return -1;
        }
        const std::int64_t now = nowMs();
        // Only the front reply is considered, so later ones wait behind it; bytes beyond `length`
        // are dropped.
        if (!h->input.empty() && h->input.front().arrivesAtMs <= now) {
            SimHandle::Pending& next = h->input.front();
            const std::size_t count = std::min(length, next.bytes.size());
            std::memcpy(data, next.bytes.data(), count);
            h->input.pop_front();
            return int(count);
        }
        // A reply later than the wait stays on its way and arrives at its own time, for whoever reads then.
        if (now >= deadline)
            return 0;
        // Sleeps until the deadline or the front reply's arrival; with timeout 100 at now 0 and a
        // reply due at 30, sleep(30) advances the virtual clock and the next pass returns the
        // reply.
        std::int64_t until = deadline;
        if (!h->input.empty())
            until = std::min(until, h->input.front().arrivesAtMs);
        // Replies of other processes can turn up at any moment: look again every millisecond.
        sleep(int(collectReplies ? std::min<std::int64_t>(until - now, 1) : until - now));
    }
}

void SimBus::AdvanceVirtual(int ms)
{
    const std::int64_t target = virtualNowMs + std::max(0, ms);
    // A client whose Run reads or sleeps re-enters here; the nested call only moves the clock and
    // does not run clients again.
    if (!runningClients) {
        runningClients = true;
        // A client that ran without moving on (it waits for something) runs again once time has passed.
        std::vector<SimClient*> waiting;
        for (;;) {
            SimClient* next = nullptr;
            // Picks the due client with the earliest event, skipping parked ones; on a tie the
            // strict < keeps the one earlier in `clients`.
            for (SimClient* client : clients)
                if (client->NextEventMs() <= target &&
                    std::find(waiting.begin(), waiting.end(), client) == waiting.end() &&
                    (!next || client->NextEventMs() < next->NextEventMs()))
                    next = client;
            if (!next)
                break;
            // Time moves to the chosen event, and a parked client gets another turn once the clock
            // has moved.
            if (next->NextEventMs() > virtualNowMs) {
                virtualNowMs = next->NextEventMs();
                waiting.clear();
            }
            next->Run(virtualNowMs);
            // A client still due after running would be picked forever, so it is parked until time
            // moves.
            if (next->NextEventMs() <= virtualNowMs)
                waiting.push_back(next);
        }
        runningClients = false;
    }
    // The clock never moves backward, even if a nested call already passed the target.
    virtualNowMs = std::max(virtualNowMs, target);
}

int SimBus::OpenHandleCount() const
{
    return int(std::count_if(handles.begin(), handles.end(), [](const SimHandle& h) { return h.open; }));
}

std::vector<SimRequest> SimBus::RequestsTo(int interfaceIndex) const
{
    std::vector<SimRequest> all;
    for (const SimHandle& h : handles)
        if (h.interfaceIndex == interfaceIndex)
            all.insert(all.end(), h.requests.begin(), h.requests.end());
    return all;
}

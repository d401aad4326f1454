// A stand-in for libhidapi-hidraw.so.0: the programs load it when its directory comes first on
// LD_LIBRARY_PATH. The devices come from the scenario file named by ZEF_SIM_SCENARIO; the instruments'
// state lives in the file named by ZEF_SIM_STATE, read and written under a lock around every request,
// so that two programs talk to one instrument. Every reply goes through a second file beside it, so
// that it reaches the open handles of every process, as hidraw delivers it.
#include "simulator/SimHidApi.h"
#include "simulator/SimScenario.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

class SharedState
{
public:
    explicit SharedState(std::string path) : path(std::move(path)) {}

    void Lock(SimBus& bus)
    {
        if (path.empty())
            return;
        fd = OpenForEveryUser(path);
        if (fd < 0)
            return;
        ::flock(fd, LOCK_EX);
        std::string text;
        char chunk[4096];
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
            text.append(chunk, std::size_t(n));
        std::istringstream in(text);
        LoadBusState(in, bus);
    }

    void Unlock(const SimBus& bus)
    {
        if (fd < 0)
            return;
        std::ostringstream out;
        SaveBusState(out, bus);
        const std::string text = out.str();
        if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
                if (n <= 0)
                    break;
                done += std::size_t(n);
            }
        }
        ::flock(fd, LOCK_UN);
        ::close(fd);
        fd = -1;
    }

private:
    std::string path;
    int fd = -1;
};

std::int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The replies of every process's requests, newest last: "sequence interface arrival bytes" per line,
// the arrival on the steady clock that all processes share. Each process brings in the lines it has
// not seen yet and hands them to its own open handles of the interface.
class SharedReplyLog
{
public:
    SharedReplyLog(const std::string& path, std::int64_t busStartMs) : startMs(busStartMs)
    {
        if (!path.empty())
            fd = OpenForEveryUser(path);
        if (fd < 0)
            return;
    }
    ~SharedReplyLog()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool Usable() const { return fd >= 0; }

    // The instrument answers one request at a time, whoever sent it: no reply arrives before the last.
    void Publish(int interfaceIndex, SimHandle::Pending& reply)
    {
        ::flock(fd, LOCK_EX);
        std::deque<Line> lines = ReadLines();
        Line line{lines.empty() ? 1 : lines.back().sequence + 1, interfaceIndex, reply.arrivesAtMs + startMs,
                  reply.bytes};
        for (const Line& earlier : lines)
            if (earlier.interfaceIndex == interfaceIndex)
                line.arrivesAtMs = std::max(line.arrivesAtMs, earlier.arrivesAtMs);
        reply.arrivesAtMs = line.arrivesAtMs - startMs;
        lines.push_back(line);
        while (lines.size() > KeptLines)
            lines.pop_front();
        std::string text;
        for (const Line& l : lines) {
            text += std::to_string(l.sequence) + ' ' + std::to_string(l.interfaceIndex) + ' ' +
                    std::to_string(l.arrivesAtMs) + ' ';
            for (std::uint8_t b : l.bytes)
                text += {"0123456789abcdef"[b >> 4], "0123456789abcdef"[b & 0x0F]};
            text += '\n';
        }
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, text.data(), text.size(), 0);
        ::flock(fd, LOCK_UN);
    }

    void Collect(SimBus& bus)
    {
        ::flock(fd, LOCK_SH);
        const std::deque<Line> lines = ReadLines();
        ::flock(fd, LOCK_UN);
        for (const Line& line : lines) {
            if (line.sequence <= seen)
                continue;
            seen = line.sequence;
            // What arrived before this process loaded is not its; a reply still on its way is.
            if (line.arrivesAtMs <= startMs)
                continue;
            if (line.interfaceIndex >= 0 && line.interfaceIndex < int(bus.interfaces.size()))
                bus.Deliver(line.interfaceIndex, {line.bytes, line.arrivesAtMs - startMs});
        }
    }

private:
    struct Line
    {
        std::uint64_t sequence = 0;
        int interfaceIndex = -1;
        std::int64_t arrivesAtMs = 0;
        std::vector<std::uint8_t> bytes;
    };
    static constexpr std::size_t KeptLines = 64;

    std::deque<Line> ReadLines() const
    {
        std::string text;
        char chunk[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
            if (n <= 0)
                break;
            text.append(chunk, std::size_t(n));
            at += n;
        }
        std::deque<Line> lines;
        std::istringstream in(text);
        Line line;
        std::string hex;
        while (in >> line.sequence >> line.interfaceIndex >> line.arrivesAtMs >> hex) {
            line.bytes.clear();
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
                line.bytes.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
            lines.push_back(line);
        }
        return lines;
    }

    int fd = -1;
    std::int64_t startMs;
    std::uint64_t seen = 0;
};

struct DropIn
{
    SimBus bus;
    SharedState state;
    std::int64_t startMs = SteadyMs();
    SharedReplyLog replies;

    // The instruments' device nodes are files beside the state file, which every process of the
    // scenario shares and locks as it would lock a real node.
    DropIn()
        : bus(SimulatorFolder(Env("ZEF_SIM_STATE"))), state(Env("ZEF_SIM_STATE")),
          replies(RepliesFile(), startMs)
    {
        const std::string scenario = Env("ZEF_SIM_SCENARIO");
        std::ifstream in(scenario);
        std::string error;
        if (scenario.empty() || !in)
            bus.lastError = L"no scenario: set ZEF_SIM_SCENARIO";
        else if (!LoadScenario(in, bus, error))
            bus.lastError = std::wstring(error.begin(), error.end());
        PlaceLogMirrors(bus, Env("ZEF_SIM_STATE"));
        // A real instrument takes its time; a mute one keeps the caller waiting for its whole timeout.
        // The clock starts at the load, so that a scenario's times count from the program's start.
        bus.nowMs = [this] { return SteadyMs() - startMs; };
        bus.sleep = [](int ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5000)));
        };
        bus.beforeRequest = [this] { state.Lock(bus); };
        bus.afterRequest = [this] { state.Unlock(bus); };
        if (replies.Usable()) {
            bus.publishReply = [this](int interfaceIndex, SimHandle::Pending& reply) {
                replies.Publish(interfaceIndex, reply);
            };
            bus.collectReplies = [this] { replies.Collect(bus); };
        }
    }

    // Beside the state file; without one, replies stay within the process.
    static std::string RepliesFile()
    {
        const std::string state = Env("ZEF_SIM_STATE");
        return state.empty() ? std::string() : state + ".replies";
    }

    static std::string Env(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? value : "";
    }
};

DropIn& Sim()
{
    static DropIn sim;
    return sim;
}

} // namespace

#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

SIM_EXPORT int hid_init(void)
{
    Sim();
    return 0;
}

SIM_EXPORT int hid_exit(void)
{
    return 0;
}

SIM_EXPORT hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    return SimEnumerate(Sim().bus, vendor_id, product_id);
}

SIM_EXPORT void hid_free_enumeration(hid_device_info* devs)
{
    SimFreeEnumeration(devs);
}

SIM_EXPORT hid_device* hid_open_path(const char* path)
{
    return SimOpenPath(Sim().bus, path);
}

SIM_EXPORT int hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    return SimWrite(Sim().bus, dev, data, length);
}

SIM_EXPORT int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    return SimReadTimeout(Sim().bus, dev, data, length, milliseconds);
}

SIM_EXPORT int hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    return SimReadTimeout(Sim().bus, dev, data, length, 5000);
}

SIM_EXPORT void hid_close(hid_device* dev)
{
    SimClose(Sim().bus, dev);
}

SIM_EXPORT const wchar_t* hid_error(hid_device*)
{
    return SimError(Sim().bus);
}

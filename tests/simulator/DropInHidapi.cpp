// A stand-in for libhidapi-hidraw.so.0: the programs load it when its directory comes first on
// LD_LIBRARY_PATH. The devices come from the scenario file named by ZEF_SIM_SCENARIO; the instruments'
// state lives in the file named by ZEF_SIM_STATE, read and written under a lock around every request,
// so that two programs talk to one instrument.
#include "simulator/SimHidApi.h"
#include "simulator/SimScenario.h"

#include <chrono>
#include <cstdlib>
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
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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

struct DropIn
{
    SimBus bus;
    SharedState state;

    DropIn() : state(Env("ZEF_SIM_STATE"))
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
        bus.nowMs = [start = std::chrono::steady_clock::now()] {
            return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
        };
        bus.sleep = [](int ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5000)));
        };
        bus.beforeRequest = [this] { state.Lock(bus); };
        bus.afterRequest = [this] { state.Unlock(bus); };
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

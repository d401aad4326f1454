#include "simulator/SimulatedHid.h"

#include "protocol/HidFunctions.h"
#include "protocol/InstrumentLock.h"
#include "simulator/SimHidApi.h"

namespace {

SimulatedHid* current = nullptr;
HidFunctions installed;

} // namespace

SimulatedHid::SimulatedHid()
{
    current = this;
    installed = Functions();
    HidLink::SetFunctionsForTest(&installed);
    // The link measures its waits on the bus's clock, the one the simulated replies arrive by.
    HidLink::SetTickSourceForTest([this] { return bus.nowMs(); });
    // While another client has its turn, the link's pauses let the bus's time pass for it.
    HidLink::SetSleeperForTest([this](int ms) { bus.sleep(ms); });
    InstrumentLock::SetStateDirectoryForTest(lockFolder.path());
    HidLink::Instance().Bind();
}

SimulatedHid::~SimulatedHid()
{
    HidLink::Instance().Release();
    HidLink::SetFunctionsForTest(nullptr);
    HidLink::SetTickSourceForTest({});
    HidLink::SetSleeperForTest({});
    InstrumentLock::SetStateDirectoryForTest({});
    current = nullptr;
}

HidFunctions SimulatedHid::Functions()
{
    HidFunctions f;
    f.init = [] { return ++current->initCalls, 0; };
    f.exit = [] { return ++current->exitCalls, 0; };
    f.enumerate = [](unsigned short v, unsigned short p) { return SimEnumerate(current->bus, v, p); };
    f.freeEnumeration = SimFreeEnumeration;
    f.openPath = [](const char* path) { return SimOpenPath(current->bus, path); };
    f.write = [](hid_device* d, const unsigned char* data, size_t n) {
        return SimWrite(current->bus, d, data, n);
    };
    f.readTimeout = [](hid_device* d, unsigned char* data, size_t n, int ms) {
        return SimReadTimeout(current->bus, d, data, n, ms);
    };
    f.close = [](hid_device* d) { SimClose(current->bus, d); };
    f.error = [](hid_device*) { return SimError(current->bus); };
    return f;
}

#pragma once
// The simulated bus behind the HID link of this process: while it lives, HidLink talks to `bus`
// instead of the hidapi library. Tests add instruments and other devices to `bus` and read back what
// was sent, opened and closed.
#include "protocol/HidLink.h"
#include "simulator/SimBus.h"

#include <QTemporaryDir>

class SimulatedHid
{
public:
    SimulatedHid();  // installs the table and the bus's clock, and binds the link
    ~SimulatedHid(); // releases the link and gives it back to the library
    SimulatedHid(const SimulatedHid&) = delete;
    SimulatedHid& operator=(const SimulatedHid&) = delete;

    // The table this simulator installs, for tests that want to break one entry of it.
    static HidFunctions Functions();

    // Where the instruments' shared reply state lives; a test may point the lock elsewhere for a while
    // (another program's environment) and back here.
    QString StateFolder() const { return lockFolder.path(); }

    SimBus bus;
    int initCalls = 0;
    int exitCalls = 0;

private:
    // The instruments' shared state files, apart from every other test's and program's.
    QTemporaryDir lockFolder;
};

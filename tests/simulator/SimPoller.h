#pragma once
// A second program polling an instrument of the simulated bus, as the monitor polls beside the
// configurator: every `periodMs` (0: one read right after the other) it reads one parameter on a
// handle of its own, in its turn with the instrument as every program of the family takes it. It runs
// whenever the bus's virtual clock passes.
#include "protocol/InstrumentLock.h"
#include "simulator/SimBus.h"

class SimPoller : public SimClient
{
public:
    SimPoller(SimBus& bus, int interfaceIndex, std::uint16_t param, int periodMs);
    ~SimPoller() override;
    SimPoller(const SimPoller&) = delete;
    SimPoller& operator=(const SimPoller&) = delete;

    std::int64_t NextEventMs() const override;
    void Run(std::int64_t nowMs) override;

    std::vector<std::int32_t> values; // every reply it took for its own, in order
    int timeouts = 0;

private:
    static constexpr int ReplyWaitMs = 1000;
    void Request(std::int64_t nowMs);
    SimBus& bus;
    int handle;
    std::uint16_t param;
    int periodMs;
    InstrumentLock lock;
    std::int64_t nextPollMs = 0;
    std::int64_t writtenAtMs = -1; // -1: no request of its own is out
};

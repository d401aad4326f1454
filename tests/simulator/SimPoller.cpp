#include "simulator/SimPoller.h"

#include "protocol/HidReport.h"

#include <algorithm>

SimPoller::SimPoller(SimBus& bus, int interfaceIndex, std::uint16_t param, int periodMs)
    : bus(bus), handle(bus.Open(bus.interfaces.at(interfaceIndex).path)), param(param), periodMs(periodMs),
      lock(QByteArray::fromStdString(bus.interfaces.at(interfaceIndex).path)), nextPollMs(bus.nowMs())
{
    bus.clients.push_back(this);
}

SimPoller::~SimPoller()
{
    bus.clients.erase(std::remove(bus.clients.begin(), bus.clients.end(), this), bus.clients.end());
    bus.Close(handle);
}

std::int64_t SimPoller::NextEventMs() const
{
    if (writtenAtMs < 0)
        return nextPollMs;
    const auto& input = bus.handles[std::size_t(handle)].input;
    const std::int64_t givesUpMs = writtenAtMs + ReplyWaitMs;
    return input.empty() ? givesUpMs : std::min(givesUpMs, input.front().arrivesAtMs);
}

void SimPoller::Run(std::int64_t nowMs)
{
    if (writtenAtMs < 0) {
        Request(nowMs);
        return;
    }
    std::uint8_t reply[64];
    const int received = bus.Read(handle, reply, sizeof reply, 0);
    if (received <= 0 && nowMs < writtenAtMs + ReplyWaitMs)
        return;
    if (received > 0) {
        values.push_back(std::int32_t(std::uint32_t(reply[1]) | std::uint32_t(reply[2]) << 8 |
                                      std::uint32_t(reply[3]) << 16 | std::uint32_t(reply[4]) << 24));
        // The other programs' handles hold a copy of this reply; the count tells them so.
        SharedReplies shared = lock.Read();
        ++shared.consumed;
        lock.Write(shared);
    } else {
        ++timeouts;
    }
    lock.Release();
    nextPollMs = writtenAtMs + periodMs;
    writtenAtMs = -1;
    // Without a period it goes on at once, as a program in a long operation does.
    if (periodMs == 0)
        Request(nowMs);
}

void SimPoller::Request(std::int64_t nowMs)
{
    if (!lock.TryEnterGate() || lock.TryAcquire() == InstrumentLock::Turn::Busy) {
        nextPollMs = nowMs; // another program's turn: again as soon as it may have ended
        return;
    }
    lock.LeaveGate();
    std::uint8_t stale[64];
    while (bus.Read(handle, stale, sizeof stale, 0) > 0) {
    }
    SimRequest request{0, cmdReadParam, std::uint8_t(param & 0xFF), std::uint8_t(param >> 8)};
    bus.Write(handle, request.data(), request.size());
    writtenAtMs = nowMs;
}

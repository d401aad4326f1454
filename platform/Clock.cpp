#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace {
struct ClockState
{
    std::function<QDateTime()> now;
    bool fake = false;
    std::int64_t fakeTick = 0;
};

ClockState& State()
{
    static ClockState state;
    return state;
}

std::int64_t SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

namespace Clock {

QDateTime Now()
{
    return State().now ? State().now() : QDateTime::currentDateTime();
}

std::int64_t TickMs()
{
    return State().fake ? State().fakeTick : SteadyMs();
}

void Sleep(int ms)
{
    if (ms <= 0)
        return;
    if (State().fake)
        State().fakeTick += ms;
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetNow(std::function<QDateTime()> now)
{
    State().now = std::move(now);
}

void SetFake(bool fake)
{
    // The fake count goes on from the real one, so a wait measured across the switch stays sane.
    if (fake && !State().fake)
        State().fakeTick = SteadyMs();
    State().fake = fake;
}

} // namespace Clock

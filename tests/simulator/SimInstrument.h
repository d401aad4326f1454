#pragma once
// One simulated instrument: its parameter table, channels, clock, log memory and write session, and
// the faults a test can switch on. It answers one 10-byte request at a time; the bus around it
// (SimBus) decides who sees the answer.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

using SimRequest = std::array<std::uint8_t, 10>;
using SimReply = std::array<std::uint8_t, 9>; // without the report id, as hidraw delivers it
using SimLogRecord = std::array<std::uint8_t, 16>;

// Real instruments take a few milliseconds to answer; a reply that is there the moment the request has
// gone out hides every fault of a link that does not wait for it.
constexpr int SimDefaultLatencyMs = 2;

// Local wall-clock seconds since 1970 with no time zone: the instrument's clock knows none.
std::int64_t SimLocalNow();
std::int64_t SimCivilSeconds(int year, int month, int day, int hour, int minute, int second);
struct SimCivilTime
{
    int year, month, day, hour, minute, second, weekday; // weekday: Monday 1 ... Sunday 7
};
SimCivilTime SimCivilFromSeconds(std::int64_t seconds);

struct SimChannel
{
    std::deque<std::int32_t> script; // served first, one value per read
    std::int32_t steady = 0;
    std::int32_t wander = 0; // amplitude of a slow sine around the steady value
    int periodSeconds = 600;
};

struct SimRefusal
{
    std::uint8_t command = 0;
    std::uint16_t param = 0;
    std::string reason;
};

class SimInstrument
{
public:
    explicit SimInstrument(std::int32_t number = 1234, std::int32_t seriesDigit = 0);

    std::optional<SimReply> Respond(const SimRequest& request);
    bool SilentAt(std::int64_t busMs) const;

    std::int32_t Param(std::uint16_t number) const;
    void SetParam(std::uint16_t number, std::int32_t value) { params[number] = value; }

    // Records at the given interval code from a start time, values from the channels' steady and
    // wandering parts; replaces the log.
    void FillLog(int count, std::uint8_t intervalCode, std::int64_t startSeconds);
    void MirrorLog() const;

    // The part of the state that outlives one process of the drop-in library.
    void SaveState(std::ostream& out) const;
    void LoadState(std::istream& in);

    std::map<std::uint16_t, std::int32_t> params;
    std::array<SimChannel, 4> channels;
    std::int64_t clockOffsetSeconds = 0;
    std::function<std::int64_t()> now = SimLocalNow;
    std::vector<SimLogRecord> log;
    std::string logMirrorPath; // when set, the log is written there as data.log after each change
    bool sessionOpen = false;
    int applyNetworkCount = 0;
    int eraseCount = 0;
    std::vector<SimRefusal> refusals;

    // Faults on demand.
    bool mute = false;             // takes requests, never replies
    std::int64_t muteAtMs = -1;    // when 0 or more: silent from this time on the bus's clock ...
    std::int64_t muteUntilMs = -1; // ... until this time, when 0 or more
    int latencyMs = SimDefaultLatencyMs; // a reply arrives this late
    std::int64_t lateReplyAtMs = -1;     // the first request from this time on is answered ...
    int lateByMs = 0;                    // ... this late, once
    int shortReplyBytes = 0;    // when above 0, replies are cut to this many bytes
    int largeNumberReads = 0;   // parameter 0 reads above 65535 this many more times
    int differingReplies = 0;   // this many more replies to reads carry a value off by a changing amount

private:
    std::int32_t ChannelValue(std::uint8_t channel, std::int64_t at);
    std::int32_t ReadValue(std::uint16_t number);
    void SetClock(const SimRequest& request);
    void Refuse(const SimRequest& request, std::uint16_t param, const char* reason);

    int differingCounter = 0;
};

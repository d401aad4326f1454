/*
 * Simulates a logging instrument that answers one fixed-size request with one reply, switching on
 * the command byte at index 1. It keeps a parameter map, channel readings (scripted values or a
 * sine around a baseline), a clock held as an offset from `now()`, and a list of 16-byte log
 * records. Refused requests are recorded and still answered. Every change to the log is mirrored
 * to a file, and SaveState and LoadState carry the state through a line-based text format. Fault
 * switches (mute windows, late, short and differing replies) shape replies for tests.
 */
#include "simulator/SimInstrument.h"

#include "protocol/HidReport.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <istream>
#include <numbers>
#include <ostream>
#include <sstream>

namespace {

// Little-endian: bytes 0x78 0x56 0x34 0x12 at `at` give 0x12345678.
std::uint32_t Le32(const SimRequest& r, int at)
{
    return std::uint32_t(r[at]) | std::uint32_t(r[at + 1]) << 8 | std::uint32_t(r[at + 2]) << 16 |
           std::uint32_t(r[at + 3]) << 24;
}

std::uint16_t Le16(const SimRequest& r, int at)
{
    return static_cast<std::uint16_t>(r[at] | r[at + 1] << 8);
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), and back.
std::int64_t DaysFromCivil(int y, int m, int d)
{
    // The year is shifted to start in March, so leap day falls last and eras are 400-year cycles
    // of 146097 days; 1970-01-01 gives y=1969, era=4, yoe=369, doy=306, doe=135080, and
    // 584388+135080-719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    // Inverse of DaysFromCivil, using the same March-based eras; z = 0 gives 1970-01-01.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

std::map<std::uint16_t, std::int32_t> DefaultParams(std::int32_t number, std::int32_t seriesDigit)
{
    // Factory values of a freshly initialised logger, with plausible network and alarm settings.
    static const std::int32_t calibration[28] = {0,    1,      1,    -3965, 1,    0, -3,   3000, 2,    995,
                                                 5000, -20468, 367,  -159,  1000, 8, -150, 50,   1700, 2,
                                                 90,   -10,    7000, 2,     100,  0, 200,  1};
    std::map<std::uint16_t, std::int32_t> p;
    // The table fills parameters 0 to 27; any named parameter below 28 set afterwards overrides
    // its table value.
    for (std::uint16_t i = 0; i < 28; ++i)
        p[i] = calibration[i];
    p[parDeviceNumber] = number;
    p[parLogOnPowerUp] = 0;
    p[parLogInterval] = 5;
    p[parLogOptions] = 3;
    p[parTLimitMaxOn] = 1, p[parTLimitMax] = 557, p[parTLimitMaxHold] = 0;
    p[parTLimitMinOn] = 1, p[parTLimitMin] = -295, p[parTLimitMinHold] = 0;
    p[parRHLimitMaxOn] = 1, p[parRHLimitMax] = 992, p[parRHLimitMaxHold] = 0;
    p[parRHLimitMinOn] = 1, p[parRHLimitMin] = 55, p[parRHLimitMinHold] = 0;
    p[parNetInterval] = 6;
    p[parIPAddr] = static_cast<std::int32_t>(0xC0A80165u);  // 192.168.1.101
    p[parMask] = static_cast<std::int32_t>(0xFFFFFF00u);    // 255.255.255.0
    p[parGateway] = static_cast<std::int32_t>(0xC0A80101u); // 192.168.1.1
    p[parServerPort] = 8888;
    p[parServerAddr] = static_cast<std::int32_t>(0xC0A80102u);
    p[parIPStatic] = 1;
    p[parSeriesDigit] = seriesDigit;
    p[parRS485Addr] = 1;
    p[parRS485Baud] = 9600;
    p[parRS485Parity] = 0;
    return p;
}

} // namespace

std::int64_t SimLocalNow()
{
    // Local wall time on the same day-count scale as SimCivilSeconds, with no zone offset applied.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return SimCivilSeconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec);
}

std::int64_t SimCivilSeconds(int year, int month, int day, int hour, int minute, int second)
{
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

SimCivilTime SimCivilFromSeconds(std::int64_t seconds)
{
    // Floor division: -1 gives days -1 and rest 86399, that is 1969-12-31 23:59:59.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0)
        rest += 86400, --days;
    SimCivilTime t{};
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = int(rest / 3600), t.minute = int(rest / 60 % 60), t.second = int(rest % 60);
    // Counts from Monday as 1: day 0 gives (0+7+3)%7+1 = 4, and day -1 gives 3; the +7 keeps a
    // negative remainder non-negative.
    t.weekday = int(((days % 7) + 7 + 3) % 7) + 1; // 1970-01-01 was a Thursday
    return t;
}

SimInstrument::SimInstrument(std::int32_t number, std::int32_t seriesDigit)
    : params(DefaultParams(number, seriesDigit))
{
    // Pressure starts at 0, which FillLog takes to mean the instrument has no pressure channel.
    channels[chTemp].steady = 215;
    channels[chHumi].steady = 455;
    channels[chPress].steady = 0;
    channels[chExtra].steady = 0;
}

std::int32_t SimInstrument::Param(std::uint16_t number) const
{
    // Derived from the log at 16 bytes per record, so 3 records read as 48; a parameter never set
    // reads 0.
    if (number == parLogMemUsed)
        return static_cast<std::int32_t>(log.size() * 16);
    const auto it = params.find(number);
    return it == params.end() ? 0 : it->second;
}

std::int32_t SimInstrument::ChannelValue(std::uint8_t channel, std::int64_t at)
{
    if (channel >= channels.size())
        return 0;
    SimChannel& c = channels[channel];
    // Scripted values come first, one per read and regardless of time.
    if (!c.script.empty()) {
        const std::int32_t v = c.script.front();
        c.script.pop_front();
        return v;
    }
    if (c.wander == 0 || c.periodSeconds <= 0)
        return c.steady;
    // With steady 215, wander 10 and a 60 s period, at=15 gives phase π/2 and the value 225.
    const double phase = 2 * std::numbers::pi * double(at % c.periodSeconds) / c.periodSeconds;
    return c.steady + static_cast<std::int32_t>(std::lround(c.wander * std::sin(phase)));
}

std::int32_t SimInstrument::ReadValue(std::uint16_t number)
{
    // For the next largeNumberReads reads only, the device number comes back offset by 0x10000.
    if (number == parDeviceNumber && largeNumberReads > 0) {
        --largeNumberReads;
        return 0x10000 + Param(parDeviceNumber); // what a starting instrument shows before its table is ready
    }
    return Param(number);
}

void SimInstrument::Refuse(const SimRequest& request, std::uint16_t param, const char* reason)
{
    // Only recorded: Respond still sends its echoing reply.
    refusals.push_back({request[1], param, reason});
}

void SimInstrument::SetClock(const SimRequest& r)
{
    // Same byte order as the clock reply, shifted by one; r[5], the weekday slot, is ignored.
    const int sec = r[2], min = r[3], hour = r[4], day = r[6], month = r[7], year = 2000 + r[8];
    if (sec > 59 || min > 59 || hour > 23 || day < 1 || day > 31 || month < 1 || month > 12) {
        Refuse(r, 0, "clock fields out of range");
        return;
    }
    // Stored as an offset, so later reads keep advancing with now().
    clockOffsetSeconds = SimCivilSeconds(year, month, day, hour, min, sec) - now();
}

bool SimInstrument::SilentAt(std::int64_t busMs) const
{
    // Silent inside [muteAtMs, muteUntilMs); a negative muteUntilMs leaves the window open-ended.
    return mute || (muteAtMs >= 0 && busMs >= muteAtMs && (muteUntilMs < 0 || busMs < muteUntilMs));
}

std::optional<SimReply> SimInstrument::Respond(const SimRequest& request)
{
    // Only the permanent mute is checked here; the timed window is checked by the bus through
    // SilentAt.
    if (mute)
        return std::nullopt;
    SimReply reply{};
    // Shifted by one, so reply[0] holds the command byte and the untouched bytes echo the request.
    std::copy(request.begin() + 1, request.end(), reply.begin()); // replies echo what they do not fill
    std::optional<std::int32_t> value;
    switch (request[1]) {
    case cmdReadChannel:
        value = ChannelValue(request[2], now());
        break;
    case cmdReadParam:
        value = ReadValue(Le16(request, 2));
        break;
    case cmdWriteOpen:
        if (Le32(request, 2) == WriteOpenGuard)
            sessionOpen = true;
        else
            Refuse(request, 0, "wrong open guard");
        break;
    case cmdWriteClose:
        if (Le32(request, 2) == WriteCloseGuard)
            sessionOpen = false;
        else
            Refuse(request, 0, "wrong close guard");
        break;
    case cmdWriteParam:
        if (!sessionOpen)
            Refuse(request, Le16(request, 2), "write outside a session");
        else if (Le16(request, 2) != parLogMemUsed)
            params[Le16(request, 2)] = static_cast<std::int32_t>(Le32(request, 4));
        break;
    case cmdReadClock: {
        const SimCivilTime t = SimCivilFromSeconds(now() + clockOffsetSeconds);
        const int fields[7] = {t.second, t.minute, t.hour, t.weekday, t.day, t.month, t.year - 2000};
        for (int i = 0; i < 7; ++i)
            reply[1 + i] = static_cast<std::uint8_t>(fields[i]);
        break;
    }
    case cmdSetClock:
        SetClock(request);
        break;
    case cmdEraseLog:
        log.clear();
        ++eraseCount;
        MirrorLog();
        break;
    case cmdApplyNetwork:
        ++applyNetworkCount;
        break;
    default:
        break;
    }
    if (value) {
        // Each of the next differingReplies values gets a growing extra (+1, +2, …); the counter
        // is not reset between bursts.
        if (differingReplies > 0) {
            --differingReplies;
            *value += ++differingCounter;
        }
        const auto v = static_cast<std::uint32_t>(*value);
        // Little-endian into reply[1..4], overwriting the echoed bytes.
        for (int i = 0; i < 4; ++i)
            reply[1 + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    return reply;
}

void SimInstrument::FillLog(int count, std::uint8_t intervalCode, std::int64_t startSeconds)
{
    const std::int64_t step = [&] {
        static const int seconds[13] = {0, 1, 5, 10, 30, 60, 300, 900, 1800, 3600, 18000, 36000, 86400};
        // The low nibble indexes the seconds table and the high nibble multiplies, with 0 counting
        // as 1: code 0x36 gives 300 × 3 = 900 s; an index of 13 or more gives step 0.
        const int index = intervalCode & 0x0F;
        const int multiplier = (intervalCode >> 4) == 0 ? 1 : intervalCode >> 4;
        return std::int64_t(index < 13 ? seconds[index] : 0) * multiplier;
    }();
    const bool hasPressure = channels[chPress].steady != 0;
    log.clear();
    for (int i = 0; i < count; ++i) {
        const std::int64_t at = startSeconds + i * step;
        const SimCivilTime t = SimCivilFromSeconds(at);
        SimLogRecord r{};
        // Record layout: two interval/flag bytes, six time bytes, then three 16-bit little-endian
        // values truncated to 16 bits.
        r[0] = intervalCode & 0xF0;
        r[1] = static_cast<std::uint8_t>((intervalCode & 0x0F) << 4 | (hasPressure ? 7 : 3));
        r[2] = std::uint8_t(t.second), r[3] = std::uint8_t(t.minute), r[4] = std::uint8_t(t.hour);
        r[5] = std::uint8_t(t.day), r[6] = std::uint8_t(t.month), r[7] = std::uint8_t(t.year % 100);
        // Scripted values are consumed in the order temperature, humidity, pressure within each
        // record.
        const std::int32_t values[3] = {ChannelValue(chTemp, at), ChannelValue(chHumi, at),
                                        hasPressure ? ChannelValue(chPress, at) : 0};
        for (int k = 0; k < 3; ++k) {
            const auto v = static_cast<std::uint16_t>(values[k]);
            r[8 + 2 * k] = static_cast<std::uint8_t>(v & 0xFF);
            r[9 + 2 * k] = static_cast<std::uint8_t>(v >> 8);
        }
        log.push_back(r);
    }
    MirrorLog();
}

void SimInstrument::MirrorLog() const
{
    if (logMirrorPath.empty())
        return;
    // The file is rewritten in full each time, followed by a record of 0xFF bytes as the end
    // marker.
    std::ofstream out(logMirrorPath, std::ios::binary | std::ios::trunc);
    for (const SimLogRecord& r : log)
        out.write(reinterpret_cast<const char*>(r.data()), r.size());
    const SimLogRecord endMarker = [] {
        SimLogRecord e;
        e.fill(0xFF);
        return e;
    }();
    out.write(reinterpret_cast<const char*>(endMarker.data()), endMarker.size());
}

void SimInstrument::SaveState(std::ostream& out) const
{
    // One "key value" per line; the bool is written as 0 or 1.
    out << "offset " << clockOffsetSeconds << "\nsession " << sessionOpen << "\napplied " << applyNetworkCount
        << "\nerased " << eraseCount << '\n';
    for (const auto& [number, value] : params)
        out << "param " << number << ' ' << value << '\n';
    for (const SimLogRecord& r : log) {
        out << "record ";
        for (std::uint8_t b : r)
            out << "0123456789abcdef"[b >> 4] << "0123456789abcdef"[b & 0x0F];
        out << '\n';
    }
    out << "end\n";
}

void SimInstrument::LoadState(std::istream& in)
{
    // Only params and log are cleared; a key missing from the stream leaves the other fields as
    // they were, and parameters not listed read 0.
    params.clear();
    log.clear();
    std::string line;
    // Stops at "end", so several instruments can be read in turn from one stream; unknown keys are
    // skipped.
    while (std::getline(in, line) && line != "end") {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "offset")
            fields >> clockOffsetSeconds;
        else if (key == "session")
            fields >> sessionOpen;
        else if (key == "applied")
            fields >> applyNetworkCount;
        else if (key == "erased")
            fields >> eraseCount;
        else if (key == "param") {
            std::uint32_t number = 0;
            std::int32_t value = 0;
            if (fields >> number >> value)
                params[static_cast<std::uint16_t>(number)] = value;
        } else if (key == "record") {
            std::string hex;
            fields >> hex;
            // A record line must hold exactly 32 valid hex digits, or it is dropped.
            if (hex.size() != 32)
                continue;
            SimLogRecord r{};
            bool ok = true;
            for (int i = 0; i < 16 && ok; ++i)
                ok = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, r[i], 16).ec == std::errc{};
            if (ok)
                log.push_back(r);
        }
    }
}

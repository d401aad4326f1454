/*
 * Reads scenario text line by line into a SimBus: a section header adds a device at the end of the
 * bus, and each later key = value line is applied to that last device. An instrument's log is
 * built only when its section ends, once all its log keys are known. The first line that cannot be
 * read stops loading with a message naming it; what came before stays. Bus state is written and
 * read back as a text stream with a header line and one block per instrument, matched by index.
 * Log mirror names are kept bare until PlaceLogMirrors puts them in the simulator folder and
 * writes them.
 */
#include "simulator/SimScenario.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>

namespace {

// Strips blanks, tabs and carriage returns from both ends; all-blank text gives an empty string,
// because find_first_not_of then returns npos.
std::string Trim(const std::string& s)
{
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// Decimal, or hex after a 0x or 0X prefix; the whole trimmed text must be consumed, so "12x"
// fails, and a bare "0x" fails because first == last. A value outside int64 fails through
// from_chars' error code.
bool ToInt(const std::string& text, std::int64_t& value)
{
    const std::string t = Trim(text);
    const bool hex = t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0;
    const char* first = t.data() + (hex ? 2 : 0);
    const char* last = t.data() + t.size();
    const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    return ec == std::errc{} && end == last && first != last;
}

// Any bad word fails the whole list, and so does an empty one, so a true result always carries at
// least one value.
bool ToInts(const std::string& text, std::vector<std::int64_t>& values)
{
    std::istringstream words(text);
    std::string word;
    values.clear();
    while (words >> word) {
        std::int64_t v = 0;
        if (!ToInt(word, v))
            return false;
        values.push_back(v);
    }
    return !values.empty();
}

std::wstring Widen(const std::string& text)
{
    // Each byte becomes one wide character of the same value; nothing is decoded.
    return std::wstring(text.begin(), text.end()); // serials are ASCII
}

// "2024-03-15 08:00:00"
bool ToDateTime(const std::string& text, std::int64_t& seconds)
{
    int y, mo, d, h, mi, s;
    char tail;
    // The trailing %c makes sscanf return 7 when anything follows the seconds, so "2024-03-15
    // 08:00:00 x" is refused. Field ranges are not checked here.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    seconds = SimCivilSeconds(y, mo, d, h, mi, s);
    return true;
}

// Log keys of one instrument section, applied by FinishInstrument at the section's end; interval
// is a code, an index into FinishInstrument's table, and records 0 means no log is filled.
struct LogPlan
{
    std::int64_t records = 0, interval = 5, start = 0;
    bool startGiven = false;
    std::string mirror;
};

// One key of an [instrument] section; false when the value is not what the key needs.
bool ApplyInstrumentKey(SimBus& bus, const std::string& key, const std::string& value, LogPlan& plan)
{
    // Keys go to the last interface and the last instrument of the bus.
    SimInterface& face = bus.interfaces.back();
    SimInstrument& inst = bus.instruments.back();
    std::int64_t n = 0;
    std::vector<std::int64_t> list;
    if (key == "serial")
        return face.serial = Widen(value), true;
    if (key == "logMirror")
        return plan.mirror = value, true;
    if (key == "logStart")
        return plan.startGiven = ToDateTime(value, plan.start);
    if (key.rfind("channel", 0) == 0) {
        // The key must be "channel" and one digit: "channel2" gives 2, while "channel10" is nine
        // characters long and gives -1.
        const int c = key.size() == 8 ? key[7] - '0' : -1;
        if (c < 0 || c > 3 || !ToInts(value, list) || list.size() > 3)
            return false;
        // Steady value first, then an optional wander and period in seconds, defaulting to 0 and
        // 600.
        inst.channels[c].steady = std::int32_t(list[0]);
        inst.channels[c].wander = list.size() > 1 ? std::int32_t(list[1]) : 0;
        inst.channels[c].periodSeconds = list.size() > 2 ? int(list[2]) : 600;
        return true;
    }
    // Every remaining key needs an integer, and a bad value fails before the key is looked at, so
    // an unknown key with a bad value gets the same message.
    if (!ToInt(value, n))
        return false;
    if (key.rfind("param.", 0) == 0) {
        std::int64_t number = 0;
        // The number after "param." may be decimal or hex, e.g. "param.0x6E", and must lie in
        // 0..65535.
        if (!ToInt(key.substr(6), number) || number < 0 || number > 65535)
            return false;
        inst.SetParam(std::uint16_t(number), std::int32_t(n));
        return true;
    }
    if (key == "number")
        inst.SetParam(0, std::int32_t(n));
    else if (key == "seriesDigit")
        inst.SetParam(110, std::int32_t(n));
    else if (key == "product")
        face.productId = std::uint16_t(n);
    else if (key == "vendor")
        face.vendorId = std::uint16_t(n);
    else if (key == "serialUnreadable")
        face.serial = n ? std::nullopt : face.serial;
    else if (key == "logRecords")
        plan.records = n;
    else if (key == "logInterval")
        plan.interval = n;
    else if (key == "clockOffset")
        inst.clockOffsetSeconds = n;
    else if (key == "mute")
        inst.mute = n != 0;
    else if (key == "muteAfterMs")
        inst.muteAtMs = n;
    else if (key == "muteUntilMs")
        inst.muteUntilMs = n;
    else if (key == "lateReplyAtMs")
        inst.lateReplyAtMs = n;
    else if (key == "lateByMs")
        inst.lateByMs = int(n);
    else if (key == "latencyMs")
        inst.latencyMs = int(n);
    else if (key == "shortReplyBytes")
        inst.shortReplyBytes = int(n);
    else if (key == "largeNumberReads")
        inst.largeNumberReads = int(n);
    else if (key == "differingReplies")
        inst.differingReplies = int(n);
    else
        return false;
    return true;
}

// Other devices take only serial, vendor and product; any other key fails the line.
bool ApplyOtherKey(SimInterface& face, const std::string& key, const std::string& value)
{
    std::int64_t n = 0;
    if (key == "serial")
        return face.serial = Widen(value), true;
    if (!ToInt(value, n))
        return false;
    if (key == "vendor")
        face.vendorId = std::uint16_t(n);
    else if (key == "product")
        face.productId = std::uint16_t(n);
    else
        return false;
    return true;
}

void FinishInstrument(SimBus& bus, const LogPlan& plan)
{
    // Nothing is done unless the last interface has an instrument.
    if (bus.interfaces.empty() || bus.interfaces.back().instrument < 0)
        return;
    SimInstrument& instrument = bus.instruments.back();
    if (plan.records > 0) {
        // Codes outside 0..12 count as 60 seconds, and code 0 gives 0, which max raises to 1.
        // FillLog still gets the raw code, not the seconds.
        const std::int64_t interval = std::max<std::int64_t>(1, [&] {
            static const int seconds[13] = {0, 1, 5, 10, 30, 60, 300, 900, 1800, 3600, 18000, 36000, 86400};
            return plan.interval >= 0 && plan.interval < 13 ? seconds[plan.interval] : 60;
        }());
        // Without a start, the log ends about now, as an instrument's log would.
        const std::int64_t start = plan.startGiven ? plan.start : SimLocalNow() - plan.records * interval;
        instrument.FillLog(int(plan.records), std::uint8_t(plan.interval), start);
    }
    // Only the name for now: PlaceLogMirrors chooses the folder, so loading a scenario writes nothing.
    instrument.logMirrorPath = plan.mirror;
}

} // namespace

bool LoadScenario(std::istream& in, SimBus& bus, std::string& error)
{
    enum class Section { None, Instrument, Other } section = Section::None;
    LogPlan plan;
    std::string raw;
    // Every line is counted, blank and comment lines too, so the number in a message matches the
    // file.
    for (int lineNumber = 1; std::getline(in, raw); ++lineNumber) {
        // Everything from the first # or ; is dropped, including inside a value: "serial = A#1"
        // gives the serial "A".
        const std::string line = Trim(raw.substr(0, raw.find_first_of("#;")));
        if (line.empty())
            continue;
        auto fail = [&](const char* what) {
            error = "line " + std::to_string(lineNumber) + ": " + what + ": " + line;
            return false;
        };
        if (line == "[instrument]" || line == "[other]") {
            // The section that just ended gets its log before the plan is reset for the new one.
            if (section == Section::Instrument)
                FinishInstrument(bus, plan);
            plan = LogPlan{};
            if (line == "[instrument]") {
                bus.AddInstrument(L"", 0);
                section = Section::Instrument;
            } else {
                bus.AddOtherDevice(0, 0);
                section = Section::Other;
            }
            continue;
        }
        const auto equals = line.find('=');
        if (section == Section::None || equals == std::string::npos)
            return fail("expected a section or key = value");
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        const bool ok = section == Section::Instrument ? ApplyInstrumentKey(bus, key, value, plan)
                                                       : ApplyOtherKey(bus.interfaces.back(), key, value);
        if (!ok)
            return fail("unknown key or bad value");
    }
    if (section == Section::Instrument)
        FinishInstrument(bus, plan);
    return true;
}

// Writes one "instrument i" line before each instrument's own block, in bus order, which is what
// LoadBusState's index lookup depends on.
void SaveBusState(std::ostream& out, const SimBus& bus)
{
    out << "zef-sim-state 1\n";
    for (std::size_t i = 0; i < bus.instruments.size(); ++i) {
        out << "instrument " << i << '\n';
        bus.instruments[i].SaveState(out);
    }
}

void LoadBusState(std::istream& in, SimBus& bus)
{
    std::string line;
    if (!std::getline(in, line) || line != "zef-sim-state 1")
        return; // no state yet: the scenario's is the first
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        std::size_t index = 0;
        // A matching line hands the same stream to that instrument's LoadState, which reads its
        // block. Other lines, including an index beyond the bus, are read here and dropped.
        if (fields >> key >> index && key == "instrument" && index < bus.instruments.size())
            bus.instruments[index].LoadState(in);
    }
}

// Errors land in the error_code and are not reported. With no state file the folder is
// "zef-simulated" under the temporary directory; otherwise it is the state file's folder, made
// absolute against the current directory. create_directories makes it when it is missing.
std::string SimulatorFolder(const std::string& stateFile)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = stateFile.empty() ? fs::temp_directory_path(error) / "zef-simulated"
                                              : fs::absolute(fs::path(stateFile), error).parent_path();
    fs::create_directories(folder, error);
    return folder.string();
}

void PlaceLogMirrors(SimBus& bus, const std::string& stateFile)
{
    namespace fs = std::filesystem;
    const fs::path folder = SimulatorFolder(stateFile);
    for (SimInstrument& instrument : bus.instruments) {
        if (instrument.logMirrorPath.empty())
            continue;
        // Only the file name of the scenario's entry is kept, e.g. "logs/data.log" becomes
        // "<folder>/data.log", and MirrorLog then writes the current log there.
        instrument.logMirrorPath = (folder / fs::path(instrument.logMirrorPath).filename()).string();
        instrument.MirrorLog();
    }
}

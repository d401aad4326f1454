/*
 * Maps the logger window's controls to the instrument's parameters by series. CodingFor gives each
 * series' interval list its length and the code of item 0, and the item and code functions shift
 * by that first code. PrepareLoggerWrite chooses the interval code, falling back to a code read
 * from the instrument or to item 0. It refuses a write with no quantity to log, gathers the
 * power-up, interval and options writes, and then appends the start and stop writes unless a
 * series-26 instrument's start and stop were not read back whole.
 */
#include "configurator/LoggerSettings.h"

#include "protocol/Encodings.h"
#include "protocol/HidReport.h"

namespace {
constexpr std::uint16_t FiveSecondsSeries = 23;
constexpr std::uint16_t PositionSeries = 25;
constexpr std::uint16_t StartStopSeries = 26;
constexpr std::uint16_t FirstSeriesWithoutPressure = 200;

struct IntervalCoding
{
    int items;
    int firstCode; // code of item 0
};

IntervalCoding CodingFor(std::uint16_t series)
{
    switch (series) {
    case FiveSecondsSeries:
        // Series 23 has eleven items starting with 5 seconds at code 2, so its item 1 has code 3,
        // like item 0 of the default list.
        return {11, 2};
    case PositionSeries:
        // Series 25 writes the list position itself, codes 0 to 9.
        return {10, 0};
    default:
        return {10, 3};
    }
}

constexpr int LogTemperatureBit = 1 << 0;
constexpr int LogHumidityBit = 1 << 1;
constexpr int LogPressureBit = 1 << 2;
} // namespace

std::optional<int> LogIntervalItem(std::uint16_t series, std::int32_t code)
{
    const IntervalCoding coding = CodingFor(series);
    // Computed in 64 bits, so subtracting from a code near the int32 minimum cannot overflow.
    const std::int64_t item = std::int64_t(code) - coding.firstCode;
    if (item < 0 || item >= coding.items)
        return std::nullopt;
    return int(item);
}

std::optional<std::int32_t> LogIntervalCode(std::uint16_t series, int item)
{
    const IntervalCoding coding = CodingFor(series);
    if (item < 0 || item >= coding.items)
        return std::nullopt;
    // For example, item 2 of the default list gives code 5.
    return item + coding.firstCode;
}

bool HasPressure(std::uint16_t series)
{
    return series < FirstSeriesWithoutPressure;
}

bool HasStartStop(std::uint16_t series)
{
    return series == StartStopSeries;
}

LogQuantities DecodeLogOptions(std::uint16_t series, std::int32_t options)
{
    // For series 200 and above the pressure bit is ignored even when it is set.
    return {(options & LogTemperatureBit) != 0, (options & LogHumidityBit) != 0,
            HasPressure(series) && (options & LogPressureBit) != 0};
}

LoggerWrite PrepareLoggerWrite(std::uint16_t series, const LoggerFields& fields,
                               const LoggerReadBack& readBack)
{
    LoggerWrite write;
    std::optional<std::int32_t> interval = LogIntervalCode(series, fields.intervalItem);
    // A code read from the instrument that the list lacks goes back as it came, unless the user chose.
    if (!interval && fields.intervalItem < 0)
        interval = readBack.intervalCode;
    // With neither a valid item nor a kept code, the write uses item 0 and reports it for the list
    // to show.
    if (!interval) {
        write.selectItem = 0;
        interval = LogIntervalCode(series, 0);
    }

    const LogQuantities& q = fields.quantities;
    const int options = (q.temperature ? LogTemperatureBit : 0) | (q.humidity ? LogHumidityBit : 0) |
                        (q.pressure && HasPressure(series) ? LogPressureBit : 0);
    // The refusal returns with params still empty, so nothing is sent.
    if (options == 0) {
        write.refusal = QStringLiteral(
            "Ошибка! Необходимо выбрать хотябы один измеряемый параметр для сохранения в память");
        return write;
    }

    write.params = {{parLogOnPowerUp, fields.logOnPowerUp ? 1 : 0},
                    {parLogInterval, *interval},
                    {parLogOptions, options}};
    // A series-26 instrument gets back only what was read from it; the hidden controls hold nothing of
    // its own otherwise.
    if (HasStartStop(series) && !readBack.startStop)
        return write;
    const LogStartStop& s = fields.startStop;
    const PackedDateTime start = PackDateTime(s.start);
    const PackedDateTime stop = PackDateTime(s.stop);
    for (const PackedDateTime& moment : {start, stop}) {
        // A moment that fails to pack refuses the whole write, clearing the three parameters
        // already gathered.
        if (!moment.Ok()) {
            write.refusal = QStringLiteral("Ошибка! ") + moment.error;
            write.params.clear();
            return write;
        }
    }
    write.params.insert(write.params.end(), {{parAutoStartOn, s.startOn ? 1 : 0},
                                             {parAutoStartTime, start.value},
                                             {parAutoStopOn, s.stopOn ? 1 : 0},
                                             {parAutoStopTime, stop.value}});
    return write;
}

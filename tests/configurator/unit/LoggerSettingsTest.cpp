// The logger window's settings without the window: interval coding by series, quantities, and what a
// write sends.
#include "configurator/LoggerSettings.h"
#include "protocol/Encodings.h"
#include "protocol/HidReport.h"

#include <gtest/gtest.h>

namespace {

// Checks the logger settings as plain data. LogIntervalCode and LogIntervalItem convert between a
// list position and the interval code each series uses, and DecodeLogOptions turns the options
// bits into quantities. PrepareLoggerWrite turns the window's fields, plus what was read from the
// instrument, into either a refusal or an ordered list of parameter writes: power-up logging,
// interval, options, then the start flag and time and the stop flag and time. Both refusals tested
// here send nothing.
struct IntervalCase
{
    const char* name;
    std::uint16_t series;
    int item;
    std::int32_t code;
};

// Lets the test framework print a case by its name instead of its raw bytes.
void PrintTo(const IntervalCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogIntervalCoding : public testing::TestWithParam<IntervalCase>
{
};

TEST_P(LogIntervalCoding, ItemAndCodeBothWays)
{
    EXPECT_EQ(LogIntervalCode(GetParam().series, GetParam().item), GetParam().code);
    EXPECT_EQ(LogIntervalItem(GetParam().series, GetParam().code), GetParam().item);
}

// Series 23 codes are the item plus 2 (0 to 2, 10 to 12), series 25 codes equal the item (0 to 9),
// and series 26 and 28 codes are the item plus 3 (0 to 3, 9 to 12).
INSTANTIATE_TEST_SUITE_P(
    Series, LogIntervalCoding,
    testing::Values(IntervalCase{"s23_five_seconds_first", 23, 0, 2},
                    IntervalCase{"s23_one_minute", 23, 3, 5}, IntervalCase{"s23_24_hours", 23, 10, 12},
                    IntervalCase{"s25_ten_seconds", 25, 0, 0},
                    IntervalCase{"s25_one_minute_is_its_position", 25, 2, 2},
                    IntervalCase{"s25_24_hours", 25, 9, 9}, IntervalCase{"s28_ten_seconds", 28, 0, 3},
                    IntervalCase{"s28_one_minute", 28, 2, 5}, IntervalCase{"s28_24_hours", 28, 9, 12},
                    IntervalCase{"s26_ten_seconds", 26, 0, 3}, IntervalCase{"s26_24_hours", 26, 9, 12}),
    [](const testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

// Neither direction gives anything outside the series list, for example code 2 for series 28 or
// item 10 for series 25.
TEST(LogIntervalCoding, CodesAndItemsOutsideTheSeriesList)
{
    for (std::int32_t code : {0, 1, 13})
        EXPECT_EQ(LogIntervalItem(23, code), std::nullopt) << "series 23, code " << code;
    for (std::int32_t code : {-1, 10, 12})
        EXPECT_EQ(LogIntervalItem(25, code), std::nullopt) << "series 25, code " << code;
    for (std::int32_t code : {2, 13, 0x15})
        EXPECT_EQ(LogIntervalItem(28, code), std::nullopt) << "series 28, code " << code;
    EXPECT_EQ(LogIntervalCode(23, 11), std::nullopt);
    EXPECT_EQ(LogIntervalCode(25, 10), std::nullopt);
    EXPECT_EQ(LogIntervalCode(28, -1), std::nullopt);
}

TEST(LogQuantities, PressureOnlyBelowSeries200)
{
    // Options 7 sets all three bits, but series 261 loses pressure, and options 2 leaves
    // temperature clear. Only series below 200 have pressure: 199 has it and 200 does not.
    const LogQuantities with = DecodeLogOptions(28, 7);
    EXPECT_TRUE(with.temperature && with.humidity && with.pressure);
    const LogQuantities without = DecodeLogOptions(261, 7);
    EXPECT_TRUE(without.temperature && without.humidity);
    EXPECT_FALSE(without.pressure);
    EXPECT_FALSE(DecodeLogOptions(28, 2).temperature);
    EXPECT_TRUE(DecodeLogOptions(199, 7).pressure && HasPressure(199));
    EXPECT_FALSE(DecodeLogOptions(200, 7).pressure || HasPressure(200));
}

const QDateTime shown(QDate(2025, 6, 15), QTime(12, 30, 45));
const QDateTime start(QDate(2024, 3, 15), QTime(13, 45, 30));
const QDateTime stop(QDate(2024, 3, 20), QTime(8, 0, 0));

// Baseline fields: logging on power-up, temperature and humidity by default, and start and stop
// both off at the shown time.
LoggerFields Fields(int item, LogQuantities quantities = {true, true, false})
{
    LoggerFields fields;
    fields.logOnPowerUp = true;
    fields.intervalItem = item;
    fields.quantities = quantities;
    fields.startStop = {false, shown, false, shown};
    return fields;
}

TEST(LoggerWrite, SeriesOtherThan26WritesStartAndStopFromTheHiddenControls)
{
    // On series 28, item 2 is code 5, and temperature with humidity is options 3. Start and stop
    // go out off, each with the shown time packed.
    const LoggerWrite write = PrepareLoggerWrite(28, Fields(2), {});
    ASSERT_FALSE(write.refusal);
    EXPECT_EQ(write.selectItem, std::nullopt);
    const ParamWrites expected = {{parLogOnPowerUp, 1},
                                  {parLogInterval, 5},
                                  {parLogOptions, 3},
                                  {parAutoStartOn, 0},
                                  {parAutoStartTime, PackDateTime(shown).value},
                                  {parAutoStopOn, 0},
                                  {parAutoStopTime, PackDateTime(shown).value}};
    EXPECT_EQ(write.params, expected);
}

// Series 26 keeps its dated start and stop unless this showing read them from this instrument.
TEST(LoggerWrite, Series26WritesStartAndStopOnlyAfterReadingThem)
{
    LoggerFields fields = Fields(0);
    fields.startStop = {true, start, true, stop};
    const ParamWrites unread = PrepareLoggerWrite(26, fields, {}).params;
    EXPECT_EQ(unread, (ParamWrites{{parLogOnPowerUp, 1}, {parLogInterval, 3}, {parLogOptions, 3}}));

    // The second member marks that this showing read the start and stop, so all seven writes
    // follow.
    const ParamWrites read = PrepareLoggerWrite(26, fields, {std::nullopt, true}).params;
    ASSERT_EQ(read.size(), 7u);
    EXPECT_EQ(read[3], (std::pair<std::uint16_t, std::int32_t>{parAutoStartOn, 1}));
    // The packed form holds the year after 2000 from bit 26, then the month from bit 22, day from
    // bit 17, hour from bit 12, minute from bit 6 and seconds in the low bits, shown here for the
    // start time.
    EXPECT_EQ(read[4].second, (24 << 26) | (3 << 22) | (15 << 17) | (13 << 12) | (45 << 6) | 30);
    EXPECT_EQ(read[5], (std::pair<std::uint16_t, std::int32_t>{parAutoStopOn, 1}));
    EXPECT_EQ(read[6].second, PackDateTime(stop).value);
}

// A date the instrument cannot keep is refused rather than wrapped into another year.
TEST(LoggerWrite, StartOrStopBeyondTheInstrumentsYearsIsRefused)
{
    LoggerFields fields = Fields(0);
    // 2064 is one year past the last one the packing keeps.
    fields.startStop.stop = QDateTime(QDate(2064, 1, 1), QTime(0, 0));
    const LoggerWrite write = PrepareLoggerWrite(28, fields, {});
    EXPECT_EQ(write.refusal,
              QStringLiteral("Ошибка! Год 2064 не помещается в прибор: допустимы годы от 2000 до 2063"));
    EXPECT_TRUE(write.params.empty());
}

struct IntervalWriteCase
{
    const char* name;
    std::uint16_t series;
    int item;
    std::optional<std::int32_t> codeRead;
    std::int32_t written;
    std::optional<int> selected; // the item the list falls back to
};

void PrintTo(const IntervalWriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoggerIntervalWrite : public testing::TestWithParam<IntervalWriteCase>
{
};

TEST_P(LoggerIntervalWrite, Writes)
{
    const IntervalWriteCase& c = GetParam();
    // The first member is the interval code read from the instrument, if one was read.
    const LoggerWrite write = PrepareLoggerWrite(c.series, Fields(c.item), {c.codeRead, false});
    ASSERT_GE(write.params.size(), 2u);
    EXPECT_EQ(write.params[1], (std::pair<std::uint16_t, std::int32_t>{parLogInterval, c.written}));
    EXPECT_EQ(write.selectItem, c.selected);
}

// With no chosen item, a code that was read goes back as it is, even one like 2 that series 28
// does not list. With neither a chosen item nor a read code, item 0 is written and selected. An
// item past the series list, such as 10 for series 25, also falls back to item 0. A chosen item
// wins over the code read.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoggerIntervalWrite,
    testing::Values(IntervalWriteCase{"chosen_item", 23, 10, std::nullopt, 12, std::nullopt},
                    IntervalWriteCase{"no_item_falls_back_to_item_0", 28, -1, std::nullopt, 3, 0},
                    IntervalWriteCase{"item_beyond_the_series_list_falls_back", 25, 10, std::nullopt, 0, 0},
                    IntervalWriteCase{"code_without_item_goes_back_unchanged", 28, -1, 2, 2, std::nullopt},
                    IntervalWriteCase{"odd_code_goes_back_unchanged", 25, -1, 0x15, 0x15, std::nullopt},
                    IntervalWriteCase{"user_choice_beats_the_code_read", 28, 2, 2, 5, std::nullopt}),
    [](const testing::TestParamInfo<IntervalWriteCase>& info) { return std::string(info.param.name); });

struct QuantityCase
{
    const char* name;
    std::uint16_t series;
    LogQuantities quantities;
    std::int32_t options; // -1: refused
};

void PrintTo(const QuantityCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoggerQuantityWrite : public testing::TestWithParam<QuantityCase>
{
};

TEST_P(LoggerQuantityWrite, Writes)
{
    const QuantityCase& c = GetParam();
    const LoggerWrite write = PrepareLoggerWrite(c.series, Fields(0, c.quantities), {});
    if (c.options < 0) {
        EXPECT_EQ(write.refusal,
                  QStringLiteral("Ошибка! Необходимо выбрать хотябы один измеряемый параметр для "
                                 "сохранения в память"));
        EXPECT_TRUE(write.params.empty());
        return;
    }
    ASSERT_FALSE(write.refusal);
    EXPECT_EQ(write.params[2], (std::pair<std::uint16_t, std::int32_t>{parLogOptions, c.options}));
}

// Temperature, humidity and pressure are bits 1, 2 and 4. Series 261 and 281 have no pressure, so
// that bit is dropped, and pressure alone then leaves nothing to log and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoggerQuantityWrite,
    testing::Values(QuantityCase{"humidity_only", 28, {false, true, false}, 2},
                    QuantityCase{"all_three", 28, {true, true, true}, 7},
                    QuantityCase{"pressure_bit_dropped_without_pressure", 261, {true, false, true}, 1},
                    QuantityCase{"pressure_alone_without_pressure_is_nothing", 281, {false, false, true}, -1},
                    QuantityCase{"nothing_chosen", 28, {false, false, false}, -1}),
    [](const testing::TestParamInfo<QuantityCase>& info) { return std::string(info.param.name); });

} // namespace

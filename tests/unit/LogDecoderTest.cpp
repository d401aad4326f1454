/*
 * Checks that LogDecoder turns a buffer of sLogRecord entries into grid rows for the Russian
 * locale: cell texts, the interval column, skipped invalid records, day roll-over written back
 * into the buffer, the two-digit year window, derived humidity and dew point, pressure texts,
 * progress and agreement with LogRows. The Decode helper runs DecodeFile over a copy of the
 * records and gathers each row's cells, its date and every progress percentage. It also checks
 * that rows are numbered consecutively and that the returned count matches the rows delivered.
 */
#include "monitor/core/LogDecoder.h"
#include "../fixtures/LogFixtures.h"
#include "monitor/core/CellNumbers.h"
#include "monitor/core/LogRows.h"
#include "platform/FormatSettings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::string>;

// Copies every cell into a string so that rows compare as plain vectors; column 0 is the row
// number, 1 and 2 the date and time, 3 to 5 temperature, humidity and pressure, 6 the interval in
// seconds, and 7 and 8 the derived humidity and dew point.
Cells CellsOf(const DecodedRow& row)
{
    Cells cells;
    for (int c = 0; c < RowCells::columnCount; ++c)
        cells.emplace_back(row.cells.Cell(c));
    return cells;
}

// rows[i] and when[i] come from the same row callback, while progress gets one entry per reported
// percentage.
struct Decoded
{
    std::vector<Cells> rows;
    std::vector<LogDateTime> when;
    std::vector<int> progress;
};

// The options are the mmHg flag and the current year for the year window. The records are taken by
// value, so the in-place corrections of DecodeFile never reach the caller's vector.
Decoded Decode(std::vector<sLogRecord> records, DecodeOptions options = {false, 2025}, int firstRow = 1)
{
    static const FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    Decoded out;
    LogDecoder decoder(ru, options);
    int made = decoder.DecodeFile(
        records.data(), int(records.size()), firstRow,
        [&](const DecodedRow& row) {
            // Rows must be numbered firstRow, firstRow + 1 and so on; with firstRow 41 the second
            // row is 42.
            EXPECT_EQ(row.row, firstRow + int(out.rows.size()));
            out.rows.push_back(CellsOf(row));
            out.when.push_back(row.when);
        },
        [&](int percent) { out.progress.push_back(percent); });
    // The returned count must equal the number of callback calls.
    EXPECT_EQ(made, int(out.rows.size()));
    return out;
}

TEST(LogDecoderRows, FullRowWithEveryQuantity)
{
    // The fixture's default record decodes to 15.03.2024 12:30:00 with every quantity present and
    // a 10 s interval; only the seconds differ between these three records.
    Decoded d =
        Decode({MakeRecord({}), MakeRecord({.second = 10}), MakeRecord({.second = 20})}, {false, 2025}, 1);
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(d.rows[0],
              (Cells{"1", "15.03.2024", "12:30:00", "23,5", "45,2", "101,3", "10", "9,5", "10,9"}));
    EXPECT_EQ(d.rows[2][0], "3");
    EXPECT_EQ(d.rows[2][2], "12:30:20");
}

TEST(LogDecoderRows, NumberingContinuesFromTheFirstRow)
{
    Decoded d = Decode({MakeRecord({}), MakeRecord({.second = 10})}, {false, 2025}, 41);
    EXPECT_EQ(d.rows[0][0], "41");
    EXPECT_EQ(d.rows[1][0], "42");
}

struct QuantityCase
{
    const char* name;
    // Low nibble of the code byte, a bit set of quantities: 1 temperature, 2 humidity, 4 pressure.
    std::uint8_t set;
    bool mmHg;
    Cells valueCells; // columns 3, 4, 5, 7, 8
};

class LogDecoderQuantityTest : public testing::TestWithParam<QuantityCase>
{
};

TEST_P(LogDecoderQuantityTest, MissingQuantitiesAreZero)
{
    const QuantityCase& c = GetParam();
    // OR-ing with 0x30 puts the set in the low nibble of the code byte; absent quantities show 0,
    // and columns 7 and 8 are filled only for sets 3 and 7, which hold both temperature and
    // humidity.
    Decoded d = Decode({MakeRecord({.code = std::uint8_t(0x30 | c.set)})}, {c.mmHg, 2025});
    ASSERT_EQ(d.rows.size(), 1u);
    const Cells& row = d.rows[0];
    EXPECT_EQ((Cells{row[3], row[4], row[5], row[7], row[8]}), c.valueCells);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, LogDecoderQuantityTest,
    testing::Values(QuantityCase{"t", 1, false, {"23,5", "0", "0", "0", "0"}},
                    QuantityCase{"rh", 2, false, {"0", "45,2", "0", "0", "0"}},
                    QuantityCase{"t_rh", 3, false, {"23,5", "45,2", "0", "9,5", "10,9"}},
                    QuantityCase{"p", 4, false, {"0", "0", "101,3", "0", "0"}},
                    QuantityCase{"p_in_mmhg", 4, true, {"0", "0", "759,8", "0", "0"}},
                    QuantityCase{"t_p", 5, false, {"23,5", "0", "101,3", "0", "0"}},
                    QuantityCase{"rh_p", 6, false, {"0", "45,2", "101,3", "0", "0"}},
                    QuantityCase{"all", 7, false, {"23,5", "45,2", "101,3", "9,5", "10,9"}}),
    [](const testing::TestParamInfo<QuantityCase>& info) { return std::string(info.param.name); });

struct IntervalCase
{
    const char* name;
    std::uint8_t byte0;
    std::uint8_t byte1;
    const char* seconds;
};

class LogDecoderIntervalTest : public testing::TestWithParam<IntervalCase>
{
};

TEST_P(LogDecoderIntervalTest, DeltaColumnFromTheIntervalCode)
{
    const IntervalCase& c = GetParam();
    // mult fills byte0 and code fills byte1; their two high nibbles form the code named by each
    // case, so 0x10 and 0x37 give code 0x13. The upper digit multiplies the duration: 0x23 gives
    // 20 where 0x03 and 0x13 give 10, and 0xF5 gives 900.
    Decoded d = Decode({MakeRecord({.mult = c.byte0, .code = c.byte1})});
    ASSERT_EQ(d.rows.size(), 1u);
    EXPECT_EQ(d.rows[0][6], c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LogDecoderIntervalTest,
    testing::Values(IntervalCase{"code_03", 0x00, 0x37, "10"}, IntervalCase{"code_13", 0x10, 0x37, "10"},
                    IntervalCase{"code_23", 0x20, 0x37, "20"}, IntervalCase{"code_0C", 0x00, 0xC7, "86400"},
                    IntervalCase{"low_nibble_of_byte0_ignored", 0x25, 0x25, "10"},
                    IntervalCase{"index_without_duration", 0x00, 0xD7, "0"},
                    IntervalCase{"largest_multiplier", 0xF0, 0x57, "900"}),
    [](const testing::TestParamInfo<IntervalCase>& info) { return std::string(info.param.name); });

TEST(LogDecoderIntervals, ByteZeroOfTheSecondRecordEqualToOneDropsTheMultiplierForTheFile)
{
    // The second record's byte0 0x01 turns the multiplier off for the whole file, the first record
    // included, so its code 0x23 shows 10 instead of 20.
    Decoded d = Decode({MakeRecord({.mult = 0x20, .code = 0x37}), MakeRecord({.second = 10, .mult = 0x01}),
                        MakeRecord({.second = 20, .mult = 0xF0, .code = 0xF7})});
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(d.rows[0][6], "10");
    EXPECT_EQ(d.rows[2][6], "0"); // 0xFF would have been refused; index 15 alone is accepted
}

TEST(LogDecoderIntervals, OneRecordFileKeepsTheMultiplier)
{
    // With no second record, nothing turns the multiplier off, so byte0 0x21 keeps multiplier 2
    // and code 0x23 shows 20.
    Decoded d = Decode({MakeRecord({.mult = 0x21, .code = 0x37})});
    EXPECT_EQ(d.rows[0][6], "20");
}

struct InvalidCase
{
    const char* name;
    LogRecordFields fields;
};

class LogDecoderInvalidTest : public testing::TestWithParam<InvalidCase>
{
};

TEST_P(LogDecoderInvalidTest, RecordIsSkippedWithoutATrace)
{
    // Between two good records; the second is still corrected against the first.
    Decoded d =
        Decode({MakeRecord({.day = 30, .hour = 23, .minute = 59, .second = 50}), MakeRecord(GetParam().fields),
                MakeRecord({.day = 30, .hour = 0, .minute = 0, .second = 0})});
    ASSERT_EQ(d.rows.size(), 2u);
    // The third record gets number 2, so a skipped record uses up no row number.
    EXPECT_EQ(d.rows[1][0], "2");
    // Its bytes say 30.03 at 00:00:00, after 23:59:50 on the same date, so it moves on to
    // 31.03.2024.
    EXPECT_EQ(d.rows[1][1], "31.03.2024");
}

// Refused: hour above 23, minute or second above 59, day 0 or above 31, month 0 or above 12, year
// 0 or above 99, quantity set 0 or 8, code 0xFF, and days past their month's end, with 2023 not a
// leap year.
INSTANTIATE_TEST_SUITE_P(
    Records, LogDecoderInvalidTest,
    testing::Values(InvalidCase{"hour_24", {.hour = 24}}, InvalidCase{"minute_60", {.minute = 60}},
                    InvalidCase{"second_60", {.second = 60}}, InvalidCase{"day_0", {.day = 0}},
                    InvalidCase{"day_32", {.day = 32}}, InvalidCase{"month_0", {.month = 0}},
                    InvalidCase{"month_13", {.month = 13}}, InvalidCase{"year_0", {.year = 0}},
                    InvalidCase{"year_100", {.year = 100}}, InvalidCase{"set_0", {.code = 0x30}},
                    InvalidCase{"set_8", {.code = 0x38}},
                    InvalidCase{"code_FF", {.mult = 0xF0, .code = 0xF7}},
                    InvalidCase{"april_31", {.month = 4, .day = 31}},
                    InvalidCase{"february_30", {.month = 2, .day = 30}},
                    InvalidCase{"february_29_of_common_year", {.year = 23, .month = 2, .day = 29}}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return std::string(info.param.name); });

struct RollOverCase
{
    const char* name;
    LogRecordFields first;  // at 23:59:50
    const char* nextDate; // of the following record at 00:00:00 with the same date bytes
};

class LogDecoderRollOverTest : public testing::TestWithParam<RollOverCase>
{
};

TEST_P(LogDecoderRollOverTest, TimeGoingBackMeansTheNextDay)
{
    const RollOverCase& c = GetParam();
    // Only the time is zeroed and every date byte is kept, so the sole cue for the next day is the
    // time going back.
    LogRecordFields next = c.first;
    next.hour = next.minute = next.second = 0;
    std::vector<sLogRecord> records{MakeRecord(c.first), MakeRecord(next)};
    Decoded d = Decode(records);
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(d.rows[1][1], c.nextDate);
    EXPECT_EQ(d.rows[1][2], "00:00:00");
}

// The next day follows calendar rules: month lengths, the leap year 2024 against the common year
// 2023, and year ends; under the 2025 window year 99 is 1999, so its next day is 01.01.2000.
INSTANTIATE_TEST_SUITE_P(
    Dates, LogDecoderRollOverTest,
    testing::Values(RollOverCase{"end_of_april",
                                 {.month = 4, .day = 30, .hour = 23, .minute = 59, .second = 50},
                                 "01.05.2024"},
                    RollOverCase{"middle_of_month",
                                 {.month = 4, .day = 12, .hour = 23, .minute = 59, .second = 50},
                                 "13.04.2024"},
                    RollOverCase{"new_year",
                                 {.year = 24, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 50},
                                 "01.01.2025"},
                    RollOverCase{"leap_february",
                                 {.year = 24, .month = 2, .day = 28, .hour = 23, .minute = 59, .second = 50},
                                 "29.02.2024"},
                    RollOverCase{"leap_day",
                                 {.year = 24, .month = 2, .day = 29, .hour = 23, .minute = 59, .second = 50},
                                 "01.03.2024"},
                    RollOverCase{"common_february",
                                 {.year = 23, .month = 2, .day = 28, .hour = 23, .minute = 59, .second = 50},
                                 "01.03.2023"},
                    RollOverCase{"century_turn",
                                 {.year = 99, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 50},
                                 "01.01.2000"}),
    [](const testing::TestParamInfo<RollOverCase>& info) { return std::string(info.param.name); });

TEST(LogDecoderRollOver, NextRecordIsComparedWithTheCorrectedDate)
{
    std::vector<sLogRecord> records{
        MakeRecord({.month = 4, .day = 30, .hour = 23, .minute = 59, .second = 50}),
        MakeRecord({.month = 4, .day = 30, .hour = 0, .minute = 0, .second = 0}),
        MakeRecord({.month = 4, .day = 30, .hour = 0, .minute = 0, .second = 10})};
    Decoded d = Decode(records);
    ASSERT_EQ(d.rows.size(), 3u);
    // Row 2 moves on to 01.05, while the third record, at 00:00:10 after that corrected 00:00:00,
    // is not moved again and keeps its own 30.04.
    EXPECT_EQ(d.rows[1][1], "01.05.2024");
    EXPECT_EQ(d.rows[2][1], "30.04.2024");
    EXPECT_EQ((LogDateTime{2024, 5, 1, 0, 0, 0}), d.when[1]);
}

TEST(LogDecoderRollOver, EqualTimeIsNotTheNextDay)
{
    Decoded d = Decode({MakeRecord({}), MakeRecord({})});
    EXPECT_EQ(d.rows[1][1], "15.03.2024");
}

TEST(LogDecoderRollOver, CorrectionIsWrittenIntoTheBuffer)
{
    static const FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    std::vector<sLogRecord> records{MakeRecord({.year = 24, .month = 12, .day = 31, .hour = 23}),
                                    MakeRecord({.year = 24, .month = 12, .day = 31, .hour = 0})};
    LogDecoder(ru, {false, 2025}).DecodeFile(records.data(), 2, 1, {});
    // The roll-over from 31.12.24 is stored back as day 1, month 1 and two-digit year 25.
    EXPECT_EQ(records[1].day, 1);
    EXPECT_EQ(records[1].month, 1);
    EXPECT_EQ(records[1].year, 25);
}

struct YearCase
{
    int currentYear;
    int yearOfCentury;
    int fullYear;
};

class LogDecoderYearTest : public testing::TestWithParam<YearCase>
{
};

TEST_P(LogDecoderYearTest, TwoDigitYearFallsIntoTheHundredYearsFromFiftyYearsAgo)
{
    static const FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    // The window runs from fifty years before the current year to forty-nine after it: for 2025
    // that is 1975 to 2074, so 75 gives 1975 and 74 gives 2074; for 2051 it starts at 2001, so 0
    // gives 2100.
    EXPECT_EQ(LogDecoder(ru, {false, GetParam().currentYear}).FullYear(GetParam().yearOfCentury),
              GetParam().fullYear);
}

INSTANTIATE_TEST_SUITE_P(Window, LogDecoderYearTest,
                         testing::Values(YearCase{2025, 1, 2001}, YearCase{2025, 74, 2074},
                                         YearCase{2025, 75, 1975}, YearCase{2025, 99, 1999},
                                         YearCase{2050, 0, 2000}, YearCase{2050, 99, 2099},
                                         YearCase{2051, 0, 2100}));

TEST(LogDecoderDerived, ColdAndDryRecords)
{
    // Code 0x33 holds temperature and humidity in tenths: -0,5 °C at 50,0 %, then 20,0 °C at 0 %.
    Decoded d = Decode({MakeRecord({.code = 0x33, .t10 = -5, .rh10 = 500}),
                        MakeRecord({.second = 10, .code = 0x33, .t10 = 200, .rh10 = 0})});
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(d.rows[0][7], "0"); // below 0 °C there is no absolute humidity
    EXPECT_EQ(d.rows[0][8], "-9,6");
    EXPECT_EQ(d.rows[1][7], "0");
    EXPECT_EQ(d.rows[1][8], "0"); // no dew point without humidity
}

// Readings are formatted once per file and kept in a small table; readings that share a place
// in it must still each show their own text.
TEST(LogDecoderPressure, AlternatingReadingsKeepTheirOwnTexts)
{
    std::vector<sLogRecord> records;
    // Code 0x24 holds pressure alone, in tenths of kPa. Readings recur out of order and include
    // the extremes 0 and 65535, so texts made earlier must still match when a reading comes back.
    for (std::uint16_t p10 : {1013, 2037, 3061, 1013, 2037, 0, 65535, 1013})
        records.push_back(MakeRecord({.second = int(records.size()) * 5, .code = 0x24, .p10 = p10}));
    const Cells kPa{"101,3", "203,7", "306,1", "101,3", "203,7", "0,0", "6554,0", "101,3"};
    const Cells mmHg{"759,8", "1528,0", "2296,0", "759,8", "1528,0", "0,0", "4,916E+004", "759,8"};
    for (const bool inMmHg : {false, true}) {
        // Decode copies the records, so both units read the same unchanged buffer.
        Decoded d = Decode(records, {inMmHg, 2025});
        ASSERT_EQ(d.rows.size(), records.size());
        Cells shown;
        for (const Cells& row : d.rows)
            shown.push_back(row[5]);
        EXPECT_EQ(shown, inMmHg ? mmHg : kPa);
    }
}

TEST(LogDecoderProgress, AboutAHundredStepsOverTheWholeFile)
{
    // Each invalid record still advances progress, which gives 101 reports, one for each
    // percentage from 0 to 100.
    std::vector<sLogRecord> records(1000, MakeRecord({.hour = 24})); // invalid records count too
    Decoded d = Decode(records);
    ASSERT_EQ(d.progress.size(), 101u);
    for (int p = 0; p <= 100; ++p)
        EXPECT_EQ(d.progress[std::size_t(p)], p);
}

TEST(LogDecoderProgress, ShortFileStillEndsAtAHundred)
{
    Decoded d = Decode(std::vector<sLogRecord>(3, MakeRecord({})));
    // Three records give position over count, truncated, as 0, 33 and 66, then a final 100; an
    // empty file reports only 0.
    EXPECT_EQ(d.progress, (std::vector<int>{0, 33, 66, 100}));
    EXPECT_EQ(Decode({}).progress, std::vector<int>{0});
    EXPECT_EQ(BuildingProgressText(42), QStringLiteral("Построение 42 %, ждите..."));
}

// The tables keep the decoded numbers and make the texts when asked: those texts must be the
// very ones the decoder writes, and the numbers those the tables read from them.
struct KeptValuesCase
{
    const char* name;
    bool mmHg;
    // Sets the year window: with 2000, years 50 and 55 become 1950 and 1955, while with 2025 year
    // 50 becomes 2050.
    int currentYear;
};

class LogRowsTest : public testing::TestWithParam<KeptValuesCase>
{
};

TEST_P(LogRowsTest, TextsAndNumbersAreThoseOfTheDecodedRows)
{
    static const FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    // The records cover a year-end roll-over, below-zero and fully dry derived values, the
    // smallest and largest pressure, a leap day and the edges of the year window.
    const std::vector<sLogRecord> records{
        MakeRecord({.year = 55, .month = 1, .day = 1, .hour = 0, .minute = 0}),
        MakeRecord({.year = 55,
                    .month = 12,
                    .day = 31,
                    .hour = 23,
                    .minute = 59,
                    .second = 59,
                    .code = 0x33,
                    .t10 = -5,
                    .rh10 = 500}),
        MakeRecord({.year = 55, .month = 12, .day = 31, .hour = 0, .code = 0x37, .t10 = 200, .rh10 = 0}),
        MakeRecord({.year = 24, .month = 2, .day = 29, .code = 0x24, .p10 = 65535}),
        MakeRecord({.year = 24, .month = 2, .day = 29, .second = 1, .code = 0x21, .t10 = -400}),
        MakeRecord({.year = 49, .month = 12, .day = 31, .hour = 23, .code = 0x3C, .p10 = 0}),
        MakeRecord({.year = 50, .month = 1, .day = 1, .code = 0x37, .t10 = 601, .rh10 = 1000, .p10 = 1}),
    };
    const LogDecoder decoder(ru, {GetParam().mmHg, GetParam().currentYear});
    // Decoding rewrites corrected dates in place, so the texts and the values each decode their
    // own copy.
    std::vector<sLogRecord> forTexts = records;
    std::vector<Cells> texts;
    decoder.DecodeFile(forTexts.data(), int(forTexts.size()), 1, [&](const DecodedRow& row) {
        // The date and time as the decode found them, before any packing.
        Cells cells = CellsOf(row);
        char text[RowCells::cellCapacity];
        const LogDateTime& when = row.when;
        cells[1].assign(text, std::size_t(ru.FormatDate(text, when.year, when.month, when.day)));
        cells[2].assign(text, std::size_t(ru.FormatTime(text, when.hour, when.minute, when.second)));
        texts.push_back(cells);
    });
    LogRows rows;
    rows.Restart(decoder.CellFormatter(), records.size());
    std::vector<sLogRecord> forValues = records;
    // Only the numbers of each kept row go into the table; its texts are made later, on demand.
    decoder.DecodeValues(forValues.data(), int(forValues.size()),
                         [&](const LogValues& values, const LogDateTime&) { rows.Append(values); });
    ASSERT_EQ(rows.Count(), int(texts.size()));

    const CellNumbers read(ru);
    for (int row = 0; row < rows.Count(); ++row)
        for (int col = 1; col < RowCells::columnCount; ++col) {
            char text[StringGridRowSource::textCapacity];
            // Text returns the length it wrote, and the table's text must match the decoder's,
            // date and time included.
            EXPECT_EQ(std::string(text, std::size_t(rows.Text(col, row, text))),
                      texts[std::size_t(row)][std::size_t(col)])
                << "row " << row << ", column " << col;
            float number;
            if (!rows.Numbers(col, row, 1, &number))
                continue;
            const std::optional<float> fromText = read(texts[std::size_t(row)][std::size_t(col)]);
            // The kept number must be the one read back from the decoder's text; unreadable text
            // gives NaN, which equals nothing, so the check fails.
            EXPECT_EQ(fromText.value_or(NAN), number) << "row " << row << ", column " << col;
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, LogRowsTest,
                         testing::Values(KeptValuesCase{"kPa", false, 2025},
                                         KeptValuesCase{"mmHg", true, 2025},
                                         KeptValuesCase{"YearsBefore1970", false, 2000}),
                         [](const testing::TestParamInfo<KeptValuesCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

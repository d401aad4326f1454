/*
 * Tests BlockSplitter, which cuts a log into blocks of continuous recording. Reset clears it, Step
 * takes each record's row, interval code and time, BeginFile marks where a further file starts,
 * and Finish with the last row returns the row ranges. A block ends where the code changes, where
 * the time step strays more than ten seconds from the interval, or where a further file begins.
 * BlockItemText, which formats one block's entry text, is checked at the end.
 */
#include "monitor/core/Blocks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t every60s = 0x05;
constexpr std::uint8_t every10s = 0x03;

// Adds seconds by carrying one minute at a time, with DaysInMonth for the month length. E.g.
// 2024-02-28 23:55:00 plus 300 gives 2024-02-29 00:00:00, but 2023-02-28 gives 2023-03-01.
LogDateTime Plus(LogDateTime t, int seconds)
{
    t.second += seconds;
    while (t.second >= 60) {
        t.second -= 60;
        if (++t.minute == 60) {
            t.minute = 0;
            if (++t.hour == 24) {
                t.hour = 0;
                if (++t.day > DaysInMonth(t.year, t.month)) {
                    t.day = 1;
                    if (++t.month > 12) {
                        t.month = 1;
                        ++t.year;
                    }
                }
            }
        }
    }
    return t;
}

struct StepCase
{
    const char* name;
    int step;
    std::size_t blocks;
};

class BlocksStepTest : public testing::TestWithParam<StepCase>
{
};

// Two records at the 60-second code: steps of 50 through 70 keep one block, while 49, 71 and an
// equal time each start a second one.
TEST_P(BlocksStepTest, StepMayDifferFromTheIntervalByTenSeconds)
{
    BlockSplitter splitter;
    splitter.Reset();
    const LogDateTime start{2024, 3, 15, 12, 0, 0};
    splitter.Step(1, every60s, start);
    splitter.Step(2, every60s, Plus(start, GetParam().step));
    EXPECT_EQ(splitter.Finish(2).size(), GetParam().blocks);
}

INSTANTIATE_TEST_SUITE_P(Steps, BlocksStepTest,
                         testing::Values(StepCase{"step_70_stays", 70, 1}, StepCase{"step_71_splits", 71, 2},
                                         StepCase{"step_50_stays", 50, 1}, StepCase{"step_49_splits", 49, 2},
                                         StepCase{"same_time_splits", 0, 2}),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.name);
                         });

class BlocksCalendarTest : public testing::TestWithParam<LogDateTime>
{
};

// Ten records a minute apart from 23:55 cross midnight at the sixth record, and at the month, year
// and leap-day turns too; all of them must stay one block.
TEST_P(BlocksCalendarTest, ContinuousRecordingAcrossTheTurnStaysOneBlock)
{
    BlockSplitter splitter;
    splitter.Reset();
    LogDateTime t = GetParam();
    for (int row = 1; row <= 10; ++row, t = Plus(t, 60))
        splitter.Step(row, every60s, t);
    EXPECT_EQ(splitter.Finish(10), (std::vector<BlockRange>{{1, 10}}));
}

INSTANTIATE_TEST_SUITE_P(
    Turns, BlocksCalendarTest,
    testing::Values(LogDateTime{2024, 4, 30, 23, 55, 0}, LogDateTime{2024, 12, 31, 23, 55, 0},
                    LogDateTime{2024, 2, 28, 23, 55, 0}, LogDateTime{2024, 2, 29, 23, 55, 0},
                    LogDateTime{2023, 2, 28, 23, 55, 0}, LogDateTime{2024, 1, 31, 23, 55, 0}));

// Row 101 switches to the 10-second code with times continuing, so the split follows the code
// alone.
TEST(BlocksSplit, CodeChangeAtTheHundredAndFirstRecord)
{
    BlockSplitter splitter;
    splitter.Reset();
    LogDateTime t{2024, 3, 15, 12, 0, 0};
    for (int row = 1; row <= 100; ++row, t = Plus(t, 60))
        splitter.Step(row, every60s, t);
    for (int row = 101; row <= 150; ++row, t = Plus(t, 10))
        splitter.Step(row, every10s, t);
    EXPECT_EQ(splitter.Finish(150), (std::vector<BlockRange>{{1, 100}, {101, 150}}));
}

TEST(BlocksSplit, FurtherFileStartsANewBlock)
{
    BlockSplitter splitter;
    splitter.Reset();
    LogDateTime t{2024, 3, 15, 12, 0, 0};
    for (int row = 1; row <= 5; ++row, t = Plus(t, 60))
        splitter.Step(row, every60s, t);
    // The times run on without a gap, so only BeginFile splits here.
    splitter.BeginFile();
    for (int row = 6; row <= 8; ++row, t = Plus(t, 60)) // would otherwise continue seamlessly
        splitter.Step(row, every60s, t);
    EXPECT_EQ(splitter.Finish(8), (std::vector<BlockRange>{{1, 5}, {6, 8}}));
}

TEST(BlocksSplit, FileWithoutRowsLeavesNoEmptyBlock)
{
    BlockSplitter splitter;
    splitter.Reset();
    // BeginFile before the first row, or twice without rows between, adds no empty range.
    splitter.BeginFile();
    splitter.Step(1, every60s, {2024, 3, 15, 12, 0, 0});
    splitter.BeginFile();
    splitter.BeginFile();
    splitter.Step(2, every60s, {2024, 3, 15, 12, 1, 0});
    EXPECT_EQ(splitter.Finish(2), (std::vector<BlockRange>{{1, 1}, {2, 2}}));
}

TEST(BlocksSplit, ResetForgetsThePreviousLoad)
{
    BlockSplitter splitter;
    splitter.Reset();
    splitter.Step(1, every60s, {2024, 3, 15, 12, 0, 0});
    splitter.Step(2, every10s, {2024, 3, 15, 12, 0, 10});
    EXPECT_EQ(splitter.Finish(2).size(), 2u);

    // Finish(0) after a Reset gives no blocks.
    splitter.Reset();
    // Would split against the last record of the previous load if anything of it survived.
    splitter.Step(1, every60s, {2024, 3, 15, 13, 0, 0});
    splitter.Step(2, every60s, {2024, 3, 15, 13, 1, 0});
    EXPECT_EQ(splitter.Finish(2), (std::vector<BlockRange>{{1, 2}}));
    splitter.Reset();
    EXPECT_TRUE(splitter.Finish(0).empty());
}

TEST(BlocksText, FirstBlockHasTwoBlanksBeforeItsLastTime)
{
    // With the last argument true there are two blanks before the last time, and with false one.
    EXPECT_EQ(BlockItemText(u"12.03.2024", u"10:00:00", u"14.03.2024", u"09:00:00", true),
              QStringLiteral("12.03.2024 10:00:00 - 14.03.2024  09:00:00"));
    EXPECT_EQ(BlockItemText(u"14.03.2024", u"09:00:10", u"15.03.2024", u"11:00:00", false),
              QStringLiteral("14.03.2024 09:00:10 - 15.03.2024 11:00:00"));
}

} // namespace

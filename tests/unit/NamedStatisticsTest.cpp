/*
 * Checks finding a statistic by its kind in a layout's lines, the print foot built from those
 * lines and the printable area of a page. Layout gives each line its default label and the value
 * "v<index>". It leaves out free memory when memory is off and every kind from MaxP on when
 * pressure is off. The parameterised tests run all four combinations.
 */
#include "monitor/export/NamedStatistics.h"
#include "monitor/export/PrintLayout.h"

#include <gtest/gtest.h>

namespace {
// A layout's lines whose values name the statistic they hold, so a test sees which one it got.
std::vector<StatisticLine> Layout(bool memory, bool pressure)
{
    std::vector<StatisticLine> lines;
    for (int i = 0; i < StatisticCount; ++i) {
        const auto which = Statistic(i);
        // There are 13 kinds; leaving out free memory drops one line and leaving out pressure
        // drops three, which gives 13, 12, 10 and 9.
        if ((which == Statistic::FreeMemory && !memory) || (which >= Statistic::MaxP && !pressure))
            continue;
        lines.push_back({DefaultStatisticLabel(which), QStringLiteral("v%1").arg(i)});
    }
    return lines;
}

struct LayoutCase
{
    const char* name;
    bool memory;
    bool pressure;
    std::size_t lines;
};

class LayoutTest : public testing::TestWithParam<LayoutCase>
{
};
} // namespace

TEST_P(LayoutTest, EachStatisticIsFoundWhereverItsLayoutKeepsIt)
{
    const LayoutCase& c = GetParam();
    const std::vector<StatisticLine> lines = Layout(c.memory, c.pressure);
    ASSERT_EQ(lines.size(), c.lines);
    for (int i = 0; i < StatisticCount; ++i) {
        const auto which = Statistic(i);
        // An absent kind gives a null pointer, and NamedStatistic then gives an empty value.
        const StatisticLine* found = FindStatistic(lines, which);
        const bool expected =
            !(which == Statistic::FreeMemory && !c.memory) && !(which >= Statistic::MaxP && !c.pressure);
        ASSERT_EQ(found != nullptr, expected) << i;
        if (found)
            EXPECT_EQ(found->value, QStringLiteral("v%1").arg(i));
        else
            EXPECT_EQ(NamedStatistic(lines, which).value, QString());
    }
}

TEST_P(LayoutTest, PrintFootHasTwoBlankLinesThenPaddedLabelsWithTheirValues)
{
    const LayoutCase& c = GetParam();
    const QStringList foot = PrintFootLines(Layout(c.memory, c.pressure));
    // The free memory line is printed in every layout, so the size depends only on pressure: 2
    // blank lines plus 13 or 10.
    ASSERT_EQ(foot.size(), 2 + (c.pressure ? 13 : 10));
    EXPECT_EQ(foot[0], QStringLiteral(" "));
    EXPECT_EQ(foot[1], QStringLiteral(" "));
    EXPECT_EQ(foot[2], QStringLiteral("Начало измерений                   v0"));
    // Free memory is printed for every source; current measurements have no value for it.
    EXPECT_EQ(foot[5], QStringLiteral("Свободно памяти, %                 ") + (c.memory ? "v3" : ""));
    EXPECT_EQ(foot[6], QStringLiteral("Максимальная темепература, °C      v4"));
    EXPECT_EQ(foot[10], QStringLiteral("Средняя влажность от., %           v8"));
    // Labels are padded so a value starts at column 35; a line shorter than 36 has no value and so
    // no 'v'.
    for (qsizetype i = 2; i < foot.size(); ++i)
        EXPECT_EQ(foot[i].indexOf(u'v'), foot[i].size() < 36 ? -1 : 35) << foot[i].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest,
                         testing::Values(LayoutCase{"memory_with_pressure", true, true, 13},
                                         LayoutCase{"memory_without_pressure", true, false, 10},
                                         LayoutCase{"current_with_pressure", false, true, 12},
                                         LayoutCase{"current_without_pressure", false, false, 9}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(PrintFoot, PressureLinesCarryTheUnitTheStatisticsNamed)
{
    std::vector<StatisticLine> lines = Layout(true, true);
    lines[10].label = QStringLiteral("Максимальное давление, мм рт. ст.");
    const QStringList foot = PrintFootLines(lines);
    EXPECT_EQ(foot[12], QStringLiteral("Максимальное давление, мм рт. ст.  v10"));
}

TEST(PrintArea, WholePageOrItsUpperSevenTenths)
{
    // Both areas keep a one-pixel margin; the upper part of a 7016-high page ends at 4910, against
    // 7016 * 0.7 = 4911.2.
    EXPECT_EQ(PrintArea(QSize(4960, 7016), false), QRect(QPoint(1, 1), QPoint(4959, 7015)));
    EXPECT_EQ(PrintArea(QSize(4960, 7016), true), QRect(QPoint(1, 1), QPoint(4959, 4910)));
}

/*
 * Finds each named statistic in the statistics table, whose rows depend on the layout. The number
 * of lines identifies the layout. FindStatistic turns an enum value into a row by removing the
 * free-memory row when the layout lacks it. The export helpers fill in default labels for
 * statistics that are missing.
 */
#include "monitor/export/NamedStatistics.h"
#include "monitor/export/Statistics.h"

namespace {
bool HasFreeMemory(std::size_t lineCount)
{
    return lineCount == 13 || lineCount == 10;
}

bool HasPressure(std::size_t lineCount)
{
    return lineCount == 13 || lineCount == 12;
}
} // namespace

const StatisticLine* FindStatistic(const std::vector<StatisticLine>& lines, Statistic which)
{
    const std::size_t n = lines.size();
    // Line counts other than 13, 12, 10 and 9 match no layout.
    if (!HasFreeMemory(n) && !HasPressure(n) && n != 9)
        return nullptr;
    int row = int(which);
    if (which == Statistic::FreeMemory && !HasFreeMemory(n))
        return nullptr;
    if (which >= Statistic::MaxP && !HasPressure(n))
        return nullptr;
    // Without the free-memory row, every later statistic moves up one row. With 12 lines, MaxP
    // (10) is in row 9; with 9 lines, MinRH (9) is in row 8.
    if (which > Statistic::FreeMemory && !HasFreeMemory(n))
        --row;
    return &lines[std::size_t(row)];
}

QString DefaultStatisticLabel(Statistic which)
{
    return StatisticLabels(true, true, false)[std::size_t(which)];
}

StatisticLine NamedStatistic(const std::vector<StatisticLine>& lines, Statistic which)
{
    if (const StatisticLine* line = FindStatistic(lines, which))
        return *line;
    return {DefaultStatisticLabel(which), QString()};
}

// Gives 12 lines with pressure and 9 without, because free memory is always left out.
std::vector<StatisticLine> TableExportStatistics(const std::vector<StatisticLine>& lines, bool withPressure)
{
    std::vector<StatisticLine> named;
    for (int i = 0; i < StatisticCount; ++i) {
        const auto which = Statistic(i);
        if (which == Statistic::FreeMemory || (which >= Statistic::MaxP && !withPressure))
            continue;
        named.push_back(NamedStatistic(lines, which));
    }
    return named;
}

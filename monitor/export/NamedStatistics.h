#pragma once
// The exports name each statistic by what it is. The statistics table keeps them in the rows of its
// layout: free memory only for the instrument's memory, pressure only for instruments that measure it,
// so the same statistic sits in different rows from one layout to the next.
#include "monitor/export/StatisticLine.h"
#include <vector>

enum class Statistic {
    Start,
    End,
    Count,
    FreeMemory,
    MaxT,
    MeanT,
    MinT,
    MaxRH,
    MeanRH,
    MinRH,
    MaxP,
    MeanP,
    MinP,
};
constexpr int StatisticCount = 13;

// The line of `lines` (the used lines of the current layout, in order) that holds `which`, or nullptr
// when the layout has no such statistic. The layout follows from the number of lines: 13 (memory,
// pressure), 10 (memory, no pressure), 12 (current measurements, pressure), 9 (neither).
const StatisticLine* FindStatistic(const std::vector<StatisticLine>& lines, Statistic which);

// The label the statistics table gives `which` in kPa: what an export writes for a statistic the layout
// lacks, beside an empty value.
QString DefaultStatisticLabel(Statistic which);

// The statistic's line, or its default label with an empty value when the layout has none.
StatisticLine NamedStatistic(const std::vector<StatisticLine>& lines, Statistic which);

// The lines of the table exports, each named: every statistic but the memory's free share, pressure only
// withPressure.
std::vector<StatisticLine> TableExportStatistics(const std::vector<StatisticLine>& lines, bool withPressure);

#pragma once
// The chart on paper: alone on the whole page, or on its upper 0.7 with the statistics as lines of its
// foot, in a fixed-pitch font so that the values form a column.
#include "monitor/export/StatisticLine.h"
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class Chart;
class QPaintDevice;

// Two blank lines, then each statistic's label padded with blanks to 35 characters and its value.
// Free memory is always printed (empty for current measurements); pressure only when the layout has it.
QStringList PrintFootLines(const std::vector<StatisticLine>& statistics);

// Where the chart goes on a page of `page` device pixels.
QRect PrintArea(const QSize& page, bool withStatistics);

// Prints the chart on one page of `printer` (a QPrinter, or any paint device a test gives). With foot
// lines, the chart's foot shows them for this page only: it is hidden and empty again afterwards,
// also when the printer fails. Returns an error text, empty on success.
QString PrintChart(Chart& chart, QPaintDevice& printer, const QStringList& footLines = {});

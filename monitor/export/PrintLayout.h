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
class QPrinter;

// Two blank lines, then each statistic's label padded with blanks to 35 characters and its value.
// Free memory is always printed (empty for current measurements); pressure only when the layout has it.
QStringList PrintFootLines(const std::vector<StatisticLine>& statistics);

// Where the chart goes on a page of `page` device pixels.
QRect PrintArea(const QSize& page, bool withStatistics);

// Prints the chart on one page of `page` (any paint device a test gives). With foot lines, the chart's
// foot shows them for this page only: it is hidden and empty again afterwards, also when the page
// fails. Returns an error text, empty on success.
QString PrintChart(Chart& chart, QPaintDevice& page, const QStringList& footLines = {});

// The same on the printer the user chose. A printer that prints to a file (a PDF) writes it as every
// save does: under a temporary name, taking the name only when whole, so a failure names the file and
// its reason and an existing file of that name stays as it was; a replaced file keeps its mode.
QString PrintChart(Chart& chart, QPrinter& printer, const QStringList& footLines = {});

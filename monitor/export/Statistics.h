#pragma once
// The statistics of the rows the main window shows: the statistics window, the text export, the
// printout and both workbooks take them from here, labels and values together.
#include "monitor/export/StatisticLine.h"
#include <QDate>
#include <QString>
#include <vector>

class StringGrid;

// The rows the statistics table uses: start, end and count; the free memory only when the data
// came from the instrument's memory; temperature and relative humidity; pressure only for an
// instrument that measures it. The pressure labels name the unit the tables hold.
std::vector<QString> StatisticLabels(bool memorySource, bool hasPressure, bool tableMmHg);

// The used lines, in the order of the labels, over the shown table's records (LastRecordRow). A cell
// that is not a number is left out of its quantity; a quantity without a number has empty texts.
std::vector<StatisticLine> ComputeStatisticLines(const StringGrid& shown, int masterRowCount,
                                                 bool memorySource, bool hasPressure, bool tableMmHg);

// The instrument's memory holds 4194304 bytes at 8 bytes a record; the master table holds a
// header and one empty row besides its records. Never below 0.
int FreeMemoryPercent(int masterRowCount);

// What "Копировать" puts on the clipboard: label, tab, value, and CR LF after every line.
QString StatisticsClipboardText(const std::vector<StatisticLine>& lines);

// The suggested name of the statistics workbook: "0 ", the date in the short date format, "s.xlsx",
// with the characters a file name cannot hold replaced.
QString StatisticsWorkbookName(const QDate& today);

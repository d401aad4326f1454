#pragma once
// The two workbooks of the monitor. Each is written whole or not at all (see Workbook) and returns an
// error text, empty on success.
#include "monitor/export/StatisticLine.h"
#include "monitor/export/TableExport.h"
#include <QString>
#include <vector>

class FormatSettings;

// The shown table under a head of date, time, instrument and statistics, with a signature line below.
// Instruments without pressure get six columns and the table header in row 13, the others seven
// columns and the header in row 16. A table the sheet cannot hold is refused before anything is written.
QString SaveTableWorkbook(const QString& path, const TableExport& data, const FormatSettings& format);

// The thirteen statistics, labels in column A and values in column B; a statistic the layout lacks
// keeps its label, in the pressure unit the tables hold, beside an empty cell.
QString SaveStatisticWorkbook(const QString& path, const std::vector<StatisticLine>& statistics,
                              bool pressureMmHg, const FormatSettings& format);

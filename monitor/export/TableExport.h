#pragma once
// What the text export and the table workbook take out of the monitor: the shown table with its
// statistics, the instrument and the moment the file is made.
#include "monitor/export/StatisticLine.h"
#include <QDateTime>
#include <QString>
#include <vector>

class StringGrid;

struct TableExport
{
    const StringGrid* table = nullptr;     // row 0 is the header, records 1 .. LastRecordRow()
    std::vector<StatisticLine> statistics; // the used lines of the current layout, in order
    bool withPressure = true;              // false for instruments without a pressure sensor
    bool pressureMmHg = false;             // the unit the table's pressure column holds
    QString deviceText;                    // series and number of the selected instrument
    QDateTime madeAt;
};

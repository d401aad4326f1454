#pragma once
// One load of the log files: read each file, decode its records into master rows and split
// them into blocks. No window involved; the caller puts the rows and texts where they belong.
#include "monitor/core/Blocks.h"
#include "monitor/core/LogDecoder.h"
#include "monitor/core/LogReader.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct LogLoadCallbacks
{
    std::function<void()> beforeFile; // once for each file that opens, before its records are read
    std::function<void(const QString&)> progress; // "Загрузка данных ..." and "Построение ..." texts
    std::function<void(const DecodedRow&)> row; // append this row to the master table
};

struct LogLoadResult
{
    int rowCount = 0;               // rows appended, numbered from the load's first row
    std::vector<BlockRange> blocks; // empty when no row was appended
    // First and last accepted record of the first file (the range the interval filter resets to).
    std::optional<LogDateTime> rangeStart;
    std::optional<LogDateTime> rangeStop;
    QStringList skipped; // one plain message per file that could not be read whole
    QStringList cut;     // CutLogText of each file that held more records than were read
};

class LogLoader
{
public:
    // Everything of the previous load is forgotten first. firstRow is the master row the first
    // decoded record goes to (1 for an emptied table).
    LogLoadResult Load(const QStringList& paths, int firstRow, const FormatSettings& format,
                       const DecodeOptions& options, const LogLoadCallbacks& callbacks);

private:
    std::vector<sLogRecord> records; // one file at a time
    BlockSplitter splitter;
};

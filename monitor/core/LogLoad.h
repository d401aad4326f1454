#pragma once
// One load of the log files: read each file, decode its records into master rows and split
// them into blocks. No window involved; the caller puts the rows and texts where they belong.
#include "monitor/core/Blocks.h"
#include "monitor/core/LogDecoder.h"
#include "monitor/core/LogReader.h"
#include "monitor/core/LogRows.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct LogLoadCallbacks
{
    std::function<void()> beforeFile; // once for each file that opens, before its records are read
    std::function<void(const QString&)> progress; // "Загрузка данных ..." and "Построение ..." texts
    std::function<void(const DecodedRow&)> row; // this row's cell texts, when set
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
    // The values of the rows of the last load, in their order.
    std::shared_ptr<const LogRows> Rows() const { return rows; }

private:
    // Both buffers are sized from the files' lengths, never filled in advance, and kept for the
    // next load; the rows only while no table links them any more.
    std::unique_ptr<sLogRecord[]> records; // one file at a time
    int recordCapacity = 0;
    std::shared_ptr<LogRows> rows;
    BlockSplitter splitter;
    DerivedQuantitiesCache derived; // readings repeat across the files of a load and from load to load
};

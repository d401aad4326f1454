#include "monitor/core/LogLoad.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// The records a file can hold, one more than its whole records so that the read meets its end.
int RecordsIn(const QString& path)
{
    return int(std::min<qint64>(QFileInfo(path).size() / qint64(sizeof(sLogRecord)) + 1, maxLogRecords));
}
} // namespace

LogLoadResult LogLoader::Load(const QStringList& paths, int firstRow, const FormatSettings& format,
                              const DecodeOptions& options, const LogLoadCallbacks& callbacks)
{
    LogLoadResult result;
    splitter.Reset(firstRow);
    const LogDecoder decoder(format, options);
    std::size_t expectedRows = 0;
    int largest = 0;
    for (const QString& path : paths) {
        const int inFile = RecordsIn(path);
        expectedRows += std::size_t(inFile);
        largest = std::max(largest, inFile);
    }
    if (largest > recordCapacity) {
        records = std::make_unique_for_overwrite<sLogRecord[]>(std::size_t(largest));
        recordCapacity = largest;
    }
    if (!rows || rows.use_count() > 1)
        rows = std::make_shared<LogRows>();
    rows->Restart(decoder.CellFormatter(), expectedRows);
    auto showProgress = [&](QString (*text)(int)) {
        return [&callbacks, text](int percent) {
            if (callbacks.progress)
                callbacks.progress(text(percent));
        };
    };
    // The instrument is asked for its log fill only for a file that opened, once its loading
    // text is back at 0 %: a file that cannot be opened costs no exchange.
    const auto showLoading = [&](int percent) {
        if (callbacks.progress)
            callbacks.progress(LoadingProgressText(percent));
        if (percent == 0 && callbacks.beforeFile)
            callbacks.beforeFile();
    };

    for (qsizetype k = 0; k < paths.size(); ++k) {
        // A file that grew since its length was taken gives the records the buffer holds.
        const LogReadResult read = ReadLogFile(paths[k], records.get(), recordCapacity, showLoading);
        if (read.status != LogReadStatus::Ok)
            result.skipped.append(read.error);
        if (read.status == LogReadStatus::CannotOpen)
            continue;
        if (read.cut)
            result.cut.append(CutLogText(paths[k]));

        // Every file is split the same way; a further file never continues the block before it.
        if (k > 0)
            splitter.BeginFile();
        const bool firstFile = k == 0;
        const LogCellFormatter cells = decoder.CellFormatter();
        DecodedRow texts;
        result.rowCount += decoder.DecodeValues(
            records.get(), read.recordCount,
            [&](const LogValues& values, const LogDateTime& when) {
                const int row = firstRow + rows->Count();
                if (firstFile) {
                    if (!result.rangeStart)
                        result.rangeStart = when;
                    result.rangeStop = when;
                }
                splitter.Step(row, values.intervalCode, std::int64_t(values.moment));
                rows->Append(values);
                if (callbacks.row) {
                    texts.row = row;
                    texts.when = when;
                    texts.intervalCode = values.intervalCode;
                    cells.Write(values, row, texts.cells);
                    callbacks.row(texts);
                }
            },
            showProgress(&BuildingProgressText), &derived);
    }
    result.blocks = splitter.Finish(firstRow + result.rowCount - 1);
    return result;
}

#include "LogLoad.h"

LogLoadResult LogLoader::Load(const QStringList& paths, int firstRow, const FormatSettings& format,
                              const DecodeOptions& options, const LogLoadCallbacks& callbacks)
{
    LogLoadResult result;
    splitter.Reset(firstRow);
    if (records.empty())
        records.resize(maxLogRecords);
    const LogDecoder decoder(format, options);
    auto showProgress = [&](QString (*text)(int)) {
        return [&callbacks, text](int percent) {
            if (callbacks.progress)
                callbacks.progress(text(percent));
        };
    };

    for (qsizetype k = 0; k < paths.size(); ++k) {
        if (callbacks.beforeFile)
            callbacks.beforeFile();
        const LogReadResult read =
            ReadLogFile(paths[k], records.data(), maxLogRecords, showProgress(&LoadingProgressText));
        if (read.status != LogReadStatus::Ok)
            result.skipped.append(read.error);
        if (read.status == LogReadStatus::CannotOpen)
            continue;

        // Every file is split the same way; a further file never continues the block before it.
        if (k > 0)
            splitter.BeginFile();
        const bool firstFile = k == 0;
        result.rowCount += decoder.DecodeFile(
            records.data(), read.recordCount, firstRow + result.rowCount,
            [&](const DecodedRow& row) {
                if (firstFile) {
                    if (!result.rangeStart)
                        result.rangeStart = row.when;
                    result.rangeStop = row.when;
                }
                splitter.Step(row.row, row.intervalCode, row.when);
                if (callbacks.row)
                    callbacks.row(row);
            },
            showProgress(&BuildingProgressText));
    }
    result.blocks = splitter.Finish(firstRow + result.rowCount - 1);
    return result;
}

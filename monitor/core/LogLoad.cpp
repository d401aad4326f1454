#include "monitor/core/LogLoad.h"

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
    // The instrument is asked for its log fill only for a file that opened, once its loading
    // text is back at 0 %: a file that cannot be opened costs no exchange.
    const auto showLoading = [&](int percent) {
        if (callbacks.progress)
            callbacks.progress(LoadingProgressText(percent));
        if (percent == 0 && callbacks.beforeFile)
            callbacks.beforeFile();
    };

    for (qsizetype k = 0; k < paths.size(); ++k) {
        const LogReadResult read = ReadLogFile(paths[k], records.data(), maxLogRecords, showLoading);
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

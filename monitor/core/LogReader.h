#pragma once
// Reads one "data.log" into a caller's record buffer.
#include "monitor/core/LogRecord.h"

#include <QString>
#include <functional>

enum class LogReadStatus {
    Ok,         // read to the end marker, the end of the file or the record limit
    CannotOpen, // nothing read; the load skips the file
    ReadFailed, // the records before the failure were read and are kept
};

struct LogReadResult
{
    LogReadStatus status = LogReadStatus::Ok;
    int recordCount = 0; // whole records before the end marker
    QString error;       // plain words with the path, when the status is not Ok
};

// Loading progress: called with 0 once the file is open, then with every further percent.
// One percent stands for 5242 records (a hundredth of the limit) whatever the file's size, and
// the read of the record that ends the file counts too.
using LogReadProgress = std::function<void(int percent)>;

LogReadResult ReadLogFile(const QString& path, sLogRecord* records, int capacity,
                          const LogReadProgress& progress = {});

QString LoadingProgressText(int percent); // "Загрузка данных 5 %, ждите..."

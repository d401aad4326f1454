#pragma once
// Reads one "data.log" into a caller's record buffer.
#include "monitor/core/LogRecord.h"

#include <QString>
#include <QStringList>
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
    bool cut = false;    // the buffer was full and a record other than the end marker followed
    QString error;       // plain words with the path, when the status is not Ok
};

// Loading progress: called with 0 once the file is open, then with every further percent.
// One percent stands for 5242 records (a hundredth of the limit) whatever the file's size, and
// the read of the record that ends the file counts too.
using LogReadProgress = std::function<void(int percent)>;

// Only a regular file is read: a FIFO or a device named like a log would block the window in open().
LogReadResult ReadLogFile(const QString& path, sLogRecord* records, int capacity,
                          const LogReadProgress& progress = {});

// What the user is told, once, when a load gave no row: that no drive carries a log, or for each
// log why it gave nothing (it cannot be read, or it holds no valid record).
QString NothingLoadedText(const QStringList& paths);

// What the user is told of a file that held more records than one load takes from it.
QString CutLogText(const QString& path);

QString LoadingProgressText(int percent); // "Загрузка данных 5 %, ждите..."

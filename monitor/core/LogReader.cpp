#include "monitor/core/LogReader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int recordsPerPercent = 5242;
constexpr int recordsPerChunk = 8192; // 128 KiB per read call

class ProgressCounter
{
public:
    explicit ProgressCounter(const LogReadProgress& report) : report(report) {}
    // Counts the attempts to read records up to `attempts` in all.
    void CountTo(int attempts)
    {
        const int percent = attempts / recordsPerPercent;
        while (shown < percent && shown < 100) {
            ++shown;
            if (report)
                report(shown);
        }
    }

private:
    const LogReadProgress& report;
    int shown = 0;
};

// Opens the log for reading; the text says why it could not be opened.
QString Open(QFile& file)
{
    const QString path = file.fileName();
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QStringLiteral("Не удалось открыть файл %1: это не обычный файл").arg(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QStringLiteral("Не удалось открыть файл %1: %2").arg(path, file.errorString());
    return {};
}

// A whole record after the last one the buffer took, and not the end marker: the log went on.
bool RecordFollows(QFile& file)
{
    sLogRecord next;
    return file.read(reinterpret_cast<char*>(&next), sizeof next) == qint64(sizeof next) &&
           !IsEndMarker(next);
}

} // namespace

LogReadResult ReadLogFile(const QString& path, sLogRecord* records, int capacity,
                          const LogReadProgress& progress)
{
    LogReadResult result;
    QFile file(path);
    if (QString error = Open(file); !error.isEmpty()) {
        result.status = LogReadStatus::CannotOpen;
        result.error = error;
        return result;
    }
    if (progress)
        progress(0);

    ProgressCounter counter(progress);
    capacity = std::clamp(capacity, 0, maxLogRecords);
    auto* bytes = reinterpret_cast<char*>(records);
    qint64 filled = 0; // bytes in the buffer, whole records and a possibly partial last one
    int scanned = 0;   // whole records already checked for the end marker
    while (scanned < capacity) {
        const qint64 want =
            std::min<qint64>(qint64(capacity) * 16, qint64(scanned + recordsPerChunk) * 16) - filled;
        const qint64 got = file.read(bytes + filled, want);
        if (got < 0) {
            result.status = LogReadStatus::ReadFailed;
            result.error = QStringLiteral("Ошибка чтения файла %1: %2").arg(path, file.errorString());
        }
        if (got > 0)
            filled += got;
        const int whole = int(filled / 16);
        for (; scanned < whole; ++scanned) {
            if (IsEndMarker(records[scanned])) {
                counter.CountTo(scanned + 1);
                result.recordCount = scanned;
                return result;
            }
        }
        counter.CountTo(scanned);
        if (got <= 0) {
            // The read that found the end of the file was one more attempt.
            counter.CountTo(scanned + 1);
            break;
        }
    }
    result.recordCount = scanned;
    result.cut = scanned == capacity && RecordFollows(file);
    return result;
}

QString NothingLoadedText(const QStringList& paths)
{
    if (paths.isEmpty())
        return QStringLiteral("Журнал data.log не найден ни на одном диске");
    QStringList lines;
    for (const QString& path : paths) {
        QFile file(path);
        const QString error = Open(file);
        lines << (error.isEmpty() ? QStringLiteral("В файле нет записей журнала: %1").arg(path) : error);
    }
    return lines.join(u'\n');
}

QString CutLogText(const QString& path)
{
    return QStringLiteral("Прочитаны только первые %1 записей файла: %2").arg(maxLogRecords).arg(path);
}

QString LoadingProgressText(int percent)
{
    return QStringLiteral("Загрузка данных %1 %, ждите...").arg(percent);
}

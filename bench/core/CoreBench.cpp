// Times reading, decoding and formatting a full 524,288-record log, without any window.
#include "platform/FormatSettings.h"
#include "monitor/core/LogLoad.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

std::vector<sLogRecord> SyntheticLog()
{
    // maxLogRecords records, each 10 s after the previous one. The running second count is split
    // into hour, minute and second by modulo: record 400 is second 4000, which gives 01:06:40 on a
    // fixed date of 15.03.24.
    std::vector<sLogRecord> records(maxLogRecords);
    int second = 0;
    for (std::size_t i = 0; i < records.size(); ++i, second += 10) {
        sLogRecord& r = records[i];
        // Resetting the record leaves every field not set below at zero.
        r = {};
        r.code = 0x37;
        r.sec = std::uint8_t(second % 60);
        r.min = std::uint8_t(second / 60 % 60);
        r.hour = std::uint8_t(second / 3600 % 24);
        r.day = 15;
        r.month = 3;
        r.year = 24;
        // The values cycle through 150, 300 and 40 steps, so rows differ without any randomness.
        r.t10 = std::int16_t(200 + int(i % 150));
        r.rh10 = std::uint16_t(400 + int(i % 300));
        r.p10 = std::uint16_t(1000 + int(i % 40));
    }
    return records;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    // Decode and load both format numbers with this Russian locale.
    const FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    std::vector<sLogRecord> records = SyntheticLog();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // The raw array is written as the file, so ReadLogFile gets the same record layout back.
    file.write(reinterpret_cast<const char*>(records.data()), qint64(records.size() * sizeof(sLogRecord)));
    file.close();

    auto start = std::chrono::steady_clock::now();
    std::vector<sLogRecord> buffer(maxLogRecords);
    LogReadResult read = ReadLogFile(path, buffer.data(), maxLogRecords);
    std::printf("read        %8.1f ms  (%d records)\n", MillisecondsSince(start), read.recordCount);

    start = std::chrono::steady_clock::now();
    std::size_t cellBytes = 0;
    int rows = LogDecoder(ru, {false, 2025})
                   .DecodeFile(buffer.data(), read.recordCount, 1, [&](const DecodedRow& row) {
                       for (int c = 0; c < RowCells::columnCount; ++c)
                           cellBytes += row.cells.length[c];
                   });
    std::printf("decode      %8.1f ms  (%d rows, %zu cell bytes)\n", MillisecondsSince(start), rows,
                cellBytes);

    start = std::chrono::steady_clock::now();
    LogLoader loader;
    // Unlike the decode above, this runs with the first option field true, which the printed line
    // labels as pressure in mm Hg.
    LogLoadResult result = loader.Load({path}, 1, ru, {true, 2025}, {});
    std::printf("whole load  %8.1f ms  (%d rows, %zu blocks, pressure in mm Hg)\n", MillisecondsSince(start),
                result.rowCount, result.blocks.size());
    return 0;
}

// The log road from bytes on disk to master rows and blocks: the reader alone into a buffer of a
// chosen size, then a whole load of one to three files as the main window runs it.
//
// Input: 4 header bytes, then the log bytes, split evenly into the files of the load.
//   byte 0: bit 0 pressure in mm Hg, bits 1-2 the locale, bits 3-4 the files less one (three at most)
//   byte 1: the current year, 1970 + the byte
//   byte 2: the master row of the first record, 1 + the byte
//   byte 3: the record capacity given to the reader alone
#include "FuzzSupport.h"

#include "monitor/core/LogLoad.h"
#include "platform/FormatSettings.h"
#include "protocol/Encodings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

const FormatSettings& Format(int index)
{
    // A comma, a point and a three-byte separator; month-first, year-first and 12-hour patterns.
    static const FormatSettings formats[] = {
        FormatSettings(QLocale(QLocale::Russian, QLocale::Russia)),
        FormatSettings(QLocale(QLocale::English, QLocale::UnitedStates)),
        FormatSettings(QLocale(QLocale::Arabic, QLocale::Egypt)),
        FormatSettings(QLocale(QLocale::Chinese, QLocale::China)),
    };
    return formats[index];
}

void CheckReader(const QString& path, const QByteArray& bytes, int capacity)
{
    // Exactly `capacity` records, so that a write past them is caught.
    const auto records = std::make_unique_for_overwrite<sLogRecord[]>(std::size_t(capacity));
    std::vector<int> progress;
    const LogReadResult read =
        ReadLogFile(path, records.get(), capacity, [&](int percent) { progress.push_back(percent); });
    Require(read.status == LogReadStatus::Ok && read.error.isEmpty(), "a readable file reads");

    const int whole = int(std::min<qsizetype>(bytes.size() / 16, capacity));
    Require(read.recordCount >= 0 && read.recordCount <= whole,
            "no more records than the file and buffer hold");
    Require(std::memcmp(records.get(), bytes.constData(), std::size_t(read.recordCount) * 16) == 0,
            "records are the file's bytes");
    for (int i = 0; i < read.recordCount; ++i)
        Require(!IsEndMarker(records[std::size_t(i)]), "no record before the count is an end marker");
    if (read.recordCount < whole) {
        sLogRecord next;
        std::memcpy(&next, bytes.constData() + qsizetype(read.recordCount) * 16, sizeof next);
        Require(IsEndMarker(next), "reading stops early only at the end marker");
    }

    Require(!progress.empty() && progress.front() == 0, "progress starts at 0");
    for (std::size_t i = 1; i < progress.size(); ++i)
        Require(progress[i] > progress[i - 1] && progress[i] <= 100, "progress rises up to 100");
}

struct SeenRow
{
    int row;
    int file;
    std::uint8_t intervalCode;
    LogDateTime when;
};

void CheckRow(const DecodedRow& row, const FormatSettings& format, int currentYear)
{
    for (int c = 0; c < RowCells::columnCount; ++c)
        Require(row.cells.length[c] > 0 && row.cells.length[c] <= RowCells::cellCapacity,
                "every cell has a text that fits its buffer");
    Require(row.cells.Cell(0) == std::to_string(row.row), "column 0 is the row number");

    const LogDateTime& w = row.when;
    Require(w.year >= currentYear - 50 && w.year <= currentYear + 50, "the year is near the current one");
    Require(w.month >= 1 && w.month <= 12 && w.day >= 1 && w.day <= DaysInMonth(w.year, w.month),
            "the date is one of the calendar");
    Require(w.hour >= 0 && w.hour < 24 && w.minute >= 0 && w.minute < 60 && w.second >= 0 && w.second < 60,
            "the time is one of the day");
    char text[RowCells::cellCapacity];
    Require(row.cells.Cell(1) ==
                std::string_view(text, std::size_t(format.FormatDate(text, w.year, w.month, w.day))),
            "column 1 is the date");
    Require(row.cells.Cell(2) ==
                std::string_view(text, std::size_t(format.FormatTime(text, w.hour, w.minute, w.second))),
            "column 2 is the time");
    Require(row.cells.Cell(6) == std::to_string(IntervalCodeSeconds(row.intervalCode)),
            "column 6 is the interval in seconds");
    for (int c : {3, 4, 5, 7, 8})
        Require(format.TryStrToFloat(row.cells.Cell(c)).has_value(), "value columns read back as numbers");
}

// Where blocks must begin: at the first row, at a further file's first row, and wherever the
// interval code changes or the time step leaves its interval by more than 10 s.
std::set<int> ExpectedBlockStarts(const std::vector<SeenRow>& rows)
{
    std::set<int> starts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0) {
            starts.insert(rows[i].row);
            continue;
        }
        const SeenRow& a = rows[i - 1];
        const SeenRow& b = rows[i];
        const std::int64_t step = b.when.ElapsedSeconds() - a.when.ElapsedSeconds();
        const std::int64_t interval = IntervalCodeSeconds(b.intervalCode);
        if (a.file != b.file || a.intervalCode != b.intervalCode || step > interval + 10 ||
            step < interval - 10)
            starts.insert(b.row);
    }
    return starts;
}

void CheckLoad(const QStringList& paths, int firstRow, const FormatSettings& format,
               const DecodeOptions& options)
{
    static LogLoader loader; // kept across loads, as a window keeps it
    std::vector<SeenRow> rows;
    int file = -1;
    LogLoadCallbacks callbacks;
    callbacks.beforeFile = [&] { ++file; };
    callbacks.row = [&](const DecodedRow& row) {
        Require(row.row == firstRow + int(rows.size()), "rows are numbered on from the first row");
        CheckRow(row, format, options.currentYear);
        rows.push_back({row.row, file, row.intervalCode, row.when});
    };
    const LogLoadResult result = loader.Load(paths, firstRow, format, options, callbacks);

    Require(file == int(paths.size()) - 1, "every file that opens is announced once");
    Require(result.skipped.isEmpty(), "readable files are not skipped");
    Require(result.rowCount == int(rows.size()), "the row count is the rows handed over");

    const auto firstFileRows =
        std::count_if(rows.begin(), rows.end(), [](const SeenRow& r) { return r.file == 0; });
    Require(result.rangeStart.has_value() == (firstFileRows > 0) &&
                result.rangeStop.has_value() == (firstFileRows > 0),
            "the filter range comes from the first file's rows");
    if (firstFileRows > 0)
        Require(*result.rangeStart == rows.front().when &&
                    *result.rangeStop == rows[std::size_t(firstFileRows) - 1].when,
                "the filter range spans the first file's rows");

    std::set<int> starts;
    int next = firstRow;
    for (const BlockRange& block : result.blocks) {
        Require(block.first == next && block.last >= block.first, "blocks follow each other without gaps");
        starts.insert(block.first);
        next = block.last + 1;
    }
    Require(next == firstRow + result.rowCount, "blocks cover every row");
    Require(starts == ExpectedBlockStarts(rows), "blocks begin where the interval or the step breaks");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return -1;
    const int flags = data[0];
    const FormatSettings& format = Format(flags >> 1 & 3);
    DecodeOptions options;
    options.mmHg = flags & 1;
    options.currentYear = 1970 + data[1];
    const int firstRow = 1 + data[2];
    const int capacity = data[3];
    const QByteArray log(reinterpret_cast<const char*>(data) + 4, qsizetype(size - 4));

    QStringList paths;
    const int files = std::min(3, 1 + (flags >> 3 & 3));
    for (int k = 0; k < files; ++k) {
        const qsizetype from = log.size() * k / files;
        const qsizetype to = log.size() * (k + 1) / files;
        const QByteArray bytes = log.mid(from, to - from);
        paths << WriteScratch(QStringLiteral("data%1.log").arg(k), bytes);
        if (k == 0)
            CheckReader(paths.back(), bytes, capacity);
    }
    CheckLoad(paths, firstRow, format, options);
    return 0;
}

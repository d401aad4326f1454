#pragma once
// Turns the records of one log file into rows of the master table: acceptance test, two-digit
// years, the instrument's missing date roll-over, derived quantities and the nine cell texts.
#include "monitor/core/LogRecord.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>

class FormatSettings;

// The nine cells of one row, in compact buffers that a grid can copy without allocating.
struct RowCells
{
    static constexpr int columnCount = 9;
    static constexpr int cellCapacity = 32;

    char text[columnCount][cellCapacity];
    std::uint8_t length[columnCount];

    std::string_view Cell(int column) const { return {text[column], length[column]}; }
};

struct DecodedRow
{
    RowCells cells;
    int row = 0;      // master-table row, also the number in column 0
    LogDateTime when; // after the date correction
    std::uint8_t intervalCode = 0;
};

struct DecodeOptions
{
    bool mmHg = false;      // pressure column in mm Hg instead of kPa
    int currentYear = 2025; // two-digit years fall into the hundred years from currentYear - 50
};

class LogDecoder
{
public:
    using RowSink = std::function<void(const DecodedRow&)>;
    // Building progress: 0 first, then every further percent of the file's records, up to 100.
    using ProgressSink = std::function<void(int percent)>;

    LogDecoder(const FormatSettings& format, DecodeOptions options);

    // Decodes one file. Corrected dates are written back into the buffer because the next
    // record is compared with them. Rows are numbered from firstRow; returns how many were made.
    int DecodeFile(sLogRecord* records, int recordCount, int firstRow, const RowSink& onRow,
                   const ProgressSink& onProgress = {}) const;

    int FullYear(int yearOfCentury) const;

private:
    const FormatSettings& format;
    DecodeOptions options;
};

QString BuildingProgressText(int percent); // "Построение 5 %, ждите..."

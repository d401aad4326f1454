#pragma once
// Turns the records of one log file into rows of the master table: acceptance test, two-digit
// years, the instrument's missing date roll-over, derived quantities and the nine cell texts.
#include "monitor/core/DerivedQuantities.h"
#include "monitor/core/LogRecord.h"
#include "platform/FormatSettings.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>

// One accepted record as numbers, which is what the tables keep; its texts are made when asked
// for. A quantity the record lacks, and a derived value that was not computed, hold 0, which
// shows as the "0" the cell rules want; only pressure needs its bit, as 0 kPa shows as "0,0".
struct LogValues
{
    std::uint32_t moment = 0; // PackMoment of the date and time after the date correction
    std::int16_t t10 = 0;
    std::uint16_t rh10 = 0;
    std::uint16_t p10 = 0;
    std::uint16_t ah10 = 0;
    std::int16_t dew10 = 0;
    std::uint8_t quantities = 0;
    std::uint8_t intervalCode = 0;
};
static_assert(sizeof(LogValues) == 16, "half a million of them are kept");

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

// The tenths of a cell whose text is not a number.
constexpr std::int32_t noTenths = std::numeric_limits<std::int32_t>::min();

// Greatest, least and sum of numbers in tenths, and how many numbers they are.
struct TenthsTotals
{
    std::int32_t maximum = std::numeric_limits<std::int32_t>::min();
    std::int32_t minimum = std::numeric_limits<std::int32_t>::max();
    std::int64_t sum = 0;
    std::int64_t count = 0;

    void Add(std::int32_t tenths)
    {
        if (tenths == noTenths)
            return;
        maximum = std::max(maximum, tenths);
        minimum = std::min(minimum, tenths);
        sum += tenths;
        ++count;
    }
};

// The cell texts of decoded values, in the formats and pressure unit of the load that made them.
class LogCellFormatter
{
public:
    LogCellFormatter(const FormatSettings& format, bool mmHg, int baseYear);

    // Columns 1 to 8 into out (32 bytes are enough); column 0, the row number, is the table's.
    int Text(const LogValues& values, int column, char* out) const;
    // All nine cells of master row `row`.
    void Write(const LogValues& values, int row, RowCells& cells) const;
    // The numbers a table reads from the texts of column 3, 4, 5, 7 or 8 of count rows, without
    // the texts; false for the other columns.
    bool Numbers(const LogValues* values, int count, int column, float* out) const;
    // NumberTenths of the same numbers, those that are numbers, added to totals.
    bool AddTenths(const LogValues* values, int count, int column, TenthsTotals& totals) const;
    // The number a table reads from a cell text in these formats, NaN when it is not one.
    float Number(std::string_view text) const;
    static std::int32_t TenthsOf(float number); // noTenths for NaN
    LogDateTime When(const LogValues& values) const { return UnpackMoment(values.moment, baseYear); }

private:
    // The fixed-point text of a pressure is dear to make and a log holds few distinct readings,
    // so each is formatted once. They lie close together, so a small table indexed by the low
    // bits keeps them all.
    struct Pressure
    {
        std::uint16_t p10 = 0;
        std::uint8_t length = 0; // 0: empty slot
        char text[13];           // "4,915E+004" with a separator of up to three bytes
        float number = 0;
        std::int32_t tenths = 0;
    };
    const Pressure& PressureOf(std::uint16_t p10) const
    {
        const Pressure& cell = pressures[p10 % pressures.size()];
        return cell.length > 0 && cell.p10 == p10 ? cell : FormatPressure(p10);
    }
    const Pressure& FormatPressure(std::uint16_t p10) const;

    FormatSettings format; // a copy: the texts keep the formats of their load
    bool mmHg;
    int baseYear;
    mutable std::array<Pressure, 1024> pressures{};
    // Rows come day after day: the date text of the last day asked for is kept.
    mutable std::uint32_t lastDay = ~std::uint32_t(0);
    mutable std::uint8_t lastDateLength = 0;
    mutable char lastDate[RowCells::cellCapacity];
};

class LogDecoder
{
public:
    using ValuesSink = std::function<void(const LogValues&, const LogDateTime&)>;
    using RowSink = std::function<void(const DecodedRow&)>;
    // Building progress: 0 first, then every further percent of the file's records, up to 100.
    using ProgressSink = std::function<void(int percent)>;

    LogDecoder(const FormatSettings& format, DecodeOptions options);

    // Decodes one file. Corrected dates are written back into the buffer because the next
    // record is compared with them. Rows are numbered from firstRow; returns how many were made.
    int DecodeFile(sLogRecord* records, int recordCount, int firstRow, const RowSink& onRow,
                   const ProgressSink& onProgress = {}) const;
    // The same records as numbers, with their date and time; returns how many were accepted.
    // Without a cache the derived quantities are computed anew for every record.
    int DecodeValues(sLogRecord* records, int recordCount, const ValuesSink& onValues,
                     const ProgressSink& onProgress = {}, DerivedQuantitiesCache* derived = nullptr) const;
    LogCellFormatter CellFormatter() const { return {format, options.mmHg, BaseYear()}; }

    int FullYear(int yearOfCentury) const;
    int BaseYear() const { return options.currentYear - 50; } // the first of the hundred years

private:
    const FormatSettings& format;
    DecodeOptions options;
};

QString BuildingProgressText(int percent); // "Построение 5 %, ждите..."

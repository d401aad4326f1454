/*
 * Turns raw log records into rows. DecodeValues drops damaged records, repairs the date of records
 * past midnight, converts each moment to seconds from the base year, attaches derived humidity and
 * dew point, and passes the values on; DecodeFile then numbers the rows and writes each row's cell
 * texts through LogCellFormatter. The formatter also gives column numbers and tenths in bulk,
 * reusing the last formatted date and a table of formatted pressures.
 */
#include "monitor/core/LogDecoder.h"

#include "monitor/core/CellNumbers.h"
#include "monitor/core/DerivedQuantities.h"
#include "protocol/Encodings.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint32_t secondsPerDay = 86400;

// A record counts only with a valid interval code, a quantity set from 1 to 7, and time and
// calendar fields in range; the day is checked against its month later, after the midnight repair.
bool Accepted(const sLogRecord& r, std::uint8_t intervalCode)
{
    const int quantities = QuantitiesOf(r);
    return intervalCode != invalidIntervalCode && quantities >= 1 && quantities <= 7 && r.hour < 24 &&
           r.min < 60 && r.sec < 60 && r.day >= 1 && r.day <= 31 && r.month >= 1 && r.month <= 12 &&
           r.year >= 1 && r.year <= 99;
}

int SecondsOfDay(const sLogRecord& r)
{
    return r.hour * 3600 + r.min * 60 + r.sec;
}

// The instrument does not roll its date over at midnight: a record whose time goes back while
// its date stays belongs to the next day.
void AdvanceOneDay(sLogRecord& r, LogDateTime& when)
{
    // Example: 31 December of year Y becomes 1 January of Y + 1; the record's own fields are
    // rewritten too, so the next record is compared with the repaired date.
    if (when.day < DaysInMonth(when.year, when.month)) {
        ++when.day;
    } else {
        when.day = 1;
        if (when.month == 12) {
            when.month = 1;
            ++when.year;
        } else {
            ++when.month;
        }
    }
    r.day = std::uint8_t(when.day);
    r.month = std::uint8_t(when.month);
    r.year = std::uint8_t(when.year % 100);
}

int WriteInteger(char* out, long long value)
{
    return int(std::to_chars(out, out + RowCells::cellCapacity, value).ptr - out);
}

int WriteZero(char* out)
{
    out[0] = '0';
    return 1;
}

} // namespace

LogDecoder::LogDecoder(const FormatSettings& format, DecodeOptions options) : format(format), options(options)
{
}

int LogDecoder::FullYear(int yearOfCentury) const
{
    // Maps a two-digit year into the hundred years starting 50 before currentYear. Example:
    // currentYear 2024 gives first 1974 and firstOfCentury 74, so 80 becomes 1980 and 10 becomes
    // 2010.
    const int first = options.currentYear - 50;
    const int firstOfCentury = ((first % 100) + 100) % 100;
    return first + ((yearOfCentury - firstOfCentury) % 100 + 100) % 100;
}

int LogDecoder::DecodeFile(sLogRecord* records, int recordCount, int firstRow, const RowSink& onRow,
                           const ProgressSink& onProgress) const
{
    // One formatter, one derived-value cache and one row object serve the whole file; the row
    // object is rewritten for every record.
    const LogCellFormatter cells = CellFormatter();
    DecodedRow out;
    out.row = firstRow;
    DerivedQuantitiesCache derived;
    return DecodeValues(
        records, recordCount,
        [&](const LogValues& values, const LogDateTime& when) {
            out.when = when;
            out.intervalCode = values.intervalCode;
            cells.Write(values, out.row, out.cells);
            if (onRow)
                onRow(out);
            ++out.row;
        },
        onProgress, &derived);
}

int LogDecoder::DecodeValues(sLogRecord* records, int recordCount, const ValuesSink& onValues,
                             const ProgressSink& onProgress, DerivedQuantitiesCache* derived) const
{
    if (onProgress)
        onProgress(0);
    // Decided once per file, so every record's interval code is read the same way.
    const bool multiplierFree = UsesMultiplierFreeCodes(records, recordCount);
    std::array<int, 100> fullYears;
    for (int year = 0; year < 100; ++year)
        fullYears[std::size_t(year)] = FullYear(year);
    const std::int64_t baseStamp = LogDateTime{BaseYear(), 1, 1, 0, 0, 0}.ElapsedSeconds();
    // Records come day after day: the seconds at the start of the last day are kept.
    LogDateTime day;
    std::int64_t dayStamp = 0;
    const sLogRecord* prev = nullptr;
    LogDateTime prevWhen;
    int shownPercent = 0;
    int accepted = 0;

    for (int x = 0; x < recordCount; ++x) {
        if (onProgress) {
            // Percent of records scanned, skipped ones included; it is reported only when it
            // grows, so each whole percent goes out at most once.
            const int percent = int((std::int64_t(x) + 1) * 100 / recordCount);
            if (percent > shownPercent) {
                shownPercent = percent;
                onProgress(percent);
            }
        }
        sLogRecord& r = records[x];
        const std::uint8_t code = IntervalCodeOf(r, multiplierFree);
        if (!Accepted(r, code))
            continue;
        LogDateTime when{fullYears[r.year], r.month, r.day, r.hour, r.min, r.sec};
        if (prev && r.day == prev->day && r.month == prev->month && r.year == prev->year &&
            SecondsOfDay(r) < SecondsOfDay(*prev)) {
            when.year = prevWhen.year; // stays right across a century turn
            AdvanceOneDay(r, when);
        }
        // A day the calendar does not have (31 April, 29 February of a common year) is as
        // unusable as any other damaged record.
        if (when.day > DaysInMonth(when.year, when.month))
            continue;
        // Only records that pass both checks become the reference for the next midnight test.
        prev = &r;
        prevWhen = when;
        if (when.day != day.day || when.month != day.month || when.year != day.year) {
            day = LogDateTime{when.year, when.month, when.day, 0, 0, 0};
            dayStamp = day.ElapsedSeconds();
        }

        LogValues values;
        // Seconds since 1 January of the base year; 10:00:00 on that day gives 36000.
        values.moment = std::uint32_t(dayStamp + SecondsOfDay(r) - baseStamp);
        values.intervalCode = code;
        values.quantities = QuantitiesOf(r);
        if (values.quantities & quantityT)
            values.t10 = r.t10;
        if (values.quantities & quantityRH)
            values.rh10 = r.rh10;
        if (values.quantities & quantityP)
            values.p10 = r.p10;
        // Derived values need both temperature and humidity; without both, they are not set here.
        if ((values.quantities & (quantityT | quantityRH)) == (quantityT | quantityRH)) {
            const DerivedQuantities quantities = derived ? derived->Of(r.t10, r.rh10) : ComputeDerived(r.t10, r.rh10);
            values.ah10 = quantities.ahValid ? quantities.ahTenths : 0;
            values.dew10 = quantities.dewValid ? quantities.dewTenths : 0;
        }
        if (onValues)
            onValues(values, when);
        ++accepted;
    }
    // The count of accepted records, which is also the number of rows DecodeFile writes.
    return accepted;
}

LogCellFormatter::LogCellFormatter(const FormatSettings& format, bool mmHg, int baseYear)
    : format(format), mmHg(mmHg), baseYear(baseYear)
{
}

int LogCellFormatter::Text(const LogValues& values, int column, char* out) const
{
    switch (column) {
    case 1: {
        // The moment counts from a midnight, so whole days are whole multiples of a day.
        const std::uint32_t day = values.moment / secondsPerDay;
        // The date text is formatted only when the day changes; later rows of the same day copy
        // the kept text.
        if (day != lastDay) {
            const LogDateTime when = When(values);
            lastDateLength = std::uint8_t(format.FormatDate(lastDate, when.year, when.month, when.day));
            lastDay = day;
        }
        std::memcpy(out, lastDate, sizeof lastDate); // a fixed length copies fastest
        return lastDateLength;
    }
    case 2: {
        // Example: moment 90061 is day 1 and second 3661, which is 01:01:01.
        const int second = int(values.moment % secondsPerDay);
        return format.FormatTime(out, second / 3600, second / 60 % 60, second % 60);
    }
    case 3:
        return format.FormatTenths(out, values.t10);
    case 4:
        return format.FormatTenths(out, values.rh10);
    case 5: {
        // Records without pressure show "0" in this column.
        if (!(values.quantities & quantityP))
            return WriteZero(out);
        const Pressure& pressure = PressureOf(values.p10);
        std::memcpy(out, pressure.text, sizeof pressure.text);
        return pressure.length;
    }
    case 6:
        return WriteInteger(out, IntervalCodeSeconds(values.intervalCode));
    case 7:
        return format.FormatTenths(out, values.ah10);
    case 8:
        return format.FormatTenths(out, values.dew10);
    default:
        return 0;
    }
}

void LogCellFormatter::Write(const LogValues& values, int row, RowCells& cells) const
{
    // Column 0 holds the row number.
    cells.length[0] = std::uint8_t(WriteInteger(cells.text[0], row));
    for (int col = 1; col < RowCells::columnCount; ++col)
        cells.length[col] = std::uint8_t(Text(values, col, cells.text[col]));
}

// Fills out with one number per value and returns true for columns 3, 4, 5, 7 and 8; any other
// column returns false and leaves out untouched.
bool LogCellFormatter::Numbers(const LogValues* values, int count, int column, float* out) const
{
    // A tenths text reads back as the correctly rounded quotient, which is what these divisions are.
    const auto each = [&](auto number) {
        for (int k = 0; k < count; ++k)
            out[k] = number(values[k]);
        return true;
    };
    switch (column) {
    case 3:
        return each([](const LogValues& v) { return float(v.t10 / 10.0); });
    case 4:
        return each([](const LogValues& v) { return float(v.rh10 / 10.0); });
    case 5:
        return each([this](const LogValues& v) {
            return v.quantities & quantityP ? PressureOf(v.p10).number : 0.0f;
        });
    case 7:
        return each([](const LogValues& v) { return float(v.ah10 / 10.0); });
    case 8:
        return each([](const LogValues& v) { return float(v.dew10 / 10.0); });
    default:
        return false;
    }
}

// Adds each value's tenths to totals for the same columns; any other column returns false and
// leaves totals unchanged.
bool LogCellFormatter::AddTenths(const LogValues* values, int count, int column, TenthsTotals& totals) const
{
    // Tenths of a tenths text are the very tenths it was made of.
    const auto add = [&](auto tenthsOf) {
        TenthsTotals running = totals; // kept in registers, not written back for every row
        for (int k = 0; k < count; ++k)
            running.Add(tenthsOf(values[k]));
        totals = running;
        return true;
    };
    switch (column) {
    case 3:
        return add([](const LogValues& v) { return std::int32_t(v.t10); });
    case 4:
        return add([](const LogValues& v) { return std::int32_t(v.rh10); });
    case 5:
        return add([this](const LogValues& v) {
            return v.quantities & quantityP ? PressureOf(v.p10).tenths : std::int32_t(0);
        });
    case 7:
        return add([](const LogValues& v) { return std::int32_t(v.ah10); });
    case 8:
        return add([](const LogValues& v) { return std::int32_t(v.dew10); });
    default:
        return false;
    }
}

const LogCellFormatter::Pressure& LogCellFormatter::FormatPressure(std::uint16_t p10) const
{
    // One slot per residue of p10 modulo the table size; each call overwrites the slot and records
    // in it which pressure it holds.
    Pressure& cell = pressures[p10 % pressures.size()];
    char text[RowCells::cellCapacity];
    const double kPa = p10 / 10.0;
    // In mmHg when the tables use it, in kPa otherwise: p10 = 1013 is 101.3 kPa or about 759.81
    // mmHg before formatting.
    const int length = format.FormatFixed(text, mmHg ? kPa * mmHgPerKPa : kPa, 4, 1);
    std::memcpy(cell.text, text, std::min(std::size_t(length), sizeof cell.text));
    cell.length = std::uint8_t(std::min(std::size_t(length), sizeof cell.text));
    cell.p10 = p10;
    // The number and tenths are read back from the shown text, so charts and statistics match what
    // the cell displays.
    cell.number = Number(std::string_view(cell.text, cell.length));
    cell.tenths = TenthsOf(cell.number);
    return cell;
}

std::int32_t LogCellFormatter::TenthsOf(float number)
{
    // A text that does not parse gives NaN, which maps to noTenths.
    return std::isnan(number) ? noTenths : std::int32_t(NumberTenths(number));
}

float LogCellFormatter::Number(std::string_view text) const
{
    return CellNumbers(format)(text).value_or(std::numeric_limits<float>::quiet_NaN());
}

QString BuildingProgressText(int percent)
{
    // The percent takes the place of %1.
    return QStringLiteral("Построение %1 %, ждите...").arg(percent);
}

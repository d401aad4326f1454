#include "monitor/core/LogDecoder.h"

#include "monitor/core/DerivedQuantities.h"
#include "protocol/Encodings.h"
#include "platform/FormatSettings.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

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

void SetCell(RowCells& cells, int column, int length)
{
    cells.length[column] = std::uint8_t(length);
}

void SetZero(RowCells& cells, int column)
{
    cells.text[column][0] = '0';
    cells.length[column] = 1;
}

int WriteInteger(char* out, long long value)
{
    return int(std::to_chars(out, out + RowCells::cellCapacity, value).ptr - out);
}

// The fixed-point text of a pressure is dear to make and a log holds few distinct readings, so
// each reading is formatted once per file. The readings of one log lie close together, so a small
// table indexed by the low bits keeps them all, and setting it up per file costs next to nothing.
class PressureCells
{
public:
    PressureCells(const FormatSettings& format, bool mmHg) : format(format), mmHg(mmHg) {}

    int Write(char* out, std::uint16_t p10)
    {
        Known& cell = known[p10 % known.size()];
        if (cell.length > 0 && cell.p10 == p10) {
            std::memcpy(out, cell.text, cell.length);
            return cell.length;
        }
        const double kPa = p10 / 10.0;
        const int length = format.FormatFixed(out, mmHg ? kPa * mmHgPerKPa : kPa, 4, 1);
        if (length > 0 && length <= int(sizeof cell.text)) {
            std::memcpy(cell.text, out, std::size_t(length));
            cell.length = std::uint8_t(length);
            cell.p10 = p10;
        }
        return length;
    }

private:
    struct Known
    {
        std::uint16_t p10 = 0;
        std::uint8_t length = 0; // 0: empty slot
        char text[13];           // "4,915E+004" with a separator of up to three bytes
    };
    const FormatSettings& format;
    bool mmHg;
    std::array<Known, 1024> known{};
};

} // namespace

LogDecoder::LogDecoder(const FormatSettings& format, DecodeOptions options) : format(format), options(options)
{
}

int LogDecoder::FullYear(int yearOfCentury) const
{
    const int first = options.currentYear - 50;
    const int firstOfCentury = ((first % 100) + 100) % 100;
    return first + ((yearOfCentury - firstOfCentury) % 100 + 100) % 100;
}

int LogDecoder::DecodeFile(sLogRecord* records, int recordCount, int firstRow, const RowSink& onRow,
                           const ProgressSink& onProgress) const
{
    if (onProgress)
        onProgress(0);
    const bool multiplierFree = UsesMultiplierFreeCodes(records, recordCount);
    const sLogRecord* prev = nullptr;
    LogDateTime prevWhen;
    int shownPercent = 0;
    DecodedRow out;
    out.row = firstRow;
    PressureCells pressure(format, options.mmHg);

    for (int x = 0; x < recordCount; ++x) {
        if (onProgress) {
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
        LogDateTime when{FullYear(r.year), r.month, r.day, r.hour, r.min, r.sec};
        if (prev && r.day == prev->day && r.month == prev->month && r.year == prev->year &&
            SecondsOfDay(r) < SecondsOfDay(*prev)) {
            when.year = prevWhen.year; // stays right across a century turn
            AdvanceOneDay(r, when);
        }
        // A day the calendar does not have (31 April, 29 February of a common year) is as
        // unusable as any other damaged record.
        if (when.day > DaysInMonth(when.year, when.month))
            continue;
        prev = &r;
        prevWhen = when;

        out.when = when;
        out.intervalCode = code;
        RowCells& cells = out.cells;
        SetCell(cells, 0, WriteInteger(cells.text[0], out.row));
        SetCell(cells, 1, format.FormatDate(cells.text[1], when.year, when.month, when.day));
        SetCell(cells, 2, format.FormatTime(cells.text[2], when.hour, when.minute, when.second));
        const std::uint8_t quantities = QuantitiesOf(r);
        if (quantities & quantityT)
            SetCell(cells, 3, format.FormatTenths(cells.text[3], r.t10));
        else
            SetZero(cells, 3);
        if (quantities & quantityRH)
            SetCell(cells, 4, format.FormatTenths(cells.text[4], r.rh10));
        else
            SetZero(cells, 4);
        if (quantities & quantityP)
            SetCell(cells, 5, pressure.Write(cells.text[5], r.p10));
        else
            SetZero(cells, 5);
        SetCell(cells, 6, WriteInteger(cells.text[6], IntervalCodeSeconds(code)));
        if ((quantities & (quantityT | quantityRH)) == (quantityT | quantityRH)) {
            const DerivedQuantities derived = ComputeDerived(r.t10, r.rh10);
            SetCell(cells, 7, FormatAbsoluteHumidity(cells.text[7], derived, format));
            SetCell(cells, 8, FormatDewPoint(cells.text[8], derived, format));
        } else {
            SetZero(cells, 7);
            SetZero(cells, 8);
        }
        if (onRow)
            onRow(out);
        ++out.row;
    }
    return out.row - firstRow;
}

QString BuildingProgressText(int percent)
{
    return QStringLiteral("Построение %1 %, ждите...").arg(percent);
}

#pragma once
// The interval filter without its window: reading the moments of the master table's rows,
// choosing the rows of an interval, and filling the shown table with them.
#include "monitor/core/MasterRows.h"
#include "platform/FormatSettings.h"
#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StringGrid;

// A moment as the pickers and the tables know it: local date and time of day, without a time
// zone, in milliseconds (Julian day x 86,400,000 + milliseconds of the day). Two moments that
// agree to the millisecond are equal.
using Moment = qint64;
Moment MomentOf(const QDateTime& when);
QDateTime DateTimeOf(Moment moment);

// Reads a row's date and time cells in the short date and long time formats they were written
// in. Consecutive rows mostly share their date, so the last date read is remembered.
class CellMoments
{
public:
    explicit CellMoments(const FormatSettings& format, int currentYear);
    std::optional<Moment> operator()(std::string_view date, std::string_view time);

    // One numeric field or literal of a date or time pattern.
    struct Field
    {
        enum Kind { Literal, Day, Month, ShortYear, Year, Hour, Minute, Second, Millis } kind = Literal;
        int minDigits = 0, maxDigits = 0;
        std::string literal;
    };

private:
    std::optional<qint64> ReadDate(std::string_view text) const; // Julian day
    std::optional<int> ReadTime(std::string_view text) const;    // milliseconds of the day

    int currentYear;
    QString dateFormat, timeFormat;
    std::optional<std::vector<Field>> dateFields, timeFields; // nullopt: read through Qt
    std::string lastDate;
    std::optional<qint64> lastDay;
};

// Rows in ascending order, kept as runs of consecutive rows: a whole log is one run.
class RowRuns
{
public:
    void Add(int row);
    void AddRun(int first, int count);
    int Count() const { return count; }
    struct Run
    {
        int first;
        int count;
    };
    const std::vector<Run>& Runs() const { return runs; }
    template <typename Visit> void ForEach(Visit visit) const
    {
        for (const Run& run : runs)
            for (int row = run.first; row < run.first + run.count; ++row)
                visit(row);
    }

private:
    std::vector<Run> runs;
    int count = 0;
};

// Record rows whose moment lies from start to stop, both included; none unless start is earlier
// than stop. A row whose date or time cannot be read is skipped.
RowRuns RowsWithin(const StringGrid& master, Moment start, Moment stop);
// Every record row.
RowRuns AllRecordRows(const StringGrid& master);

// The shown table becomes the header and the given master rows with all their cells; column 0
// numbers them afresh from 1 unless keepNumbers.
void ShowRows(const StringGrid& master, const RowRuns& rows, StringGrid& shown, bool keepNumbers = false);

// The value limits of the table page: each set limit must hold. Both sides of a comparison are
// rounded to one decimal, halves to the even neighbour.
struct ValueLimits
{
    std::optional<double> tMax, tMin, rhMax, rhMin;
};
bool WithinValueLimits(float t, float rh, const ValueLimits& limits);

// The text an edit of the table page takes instead of one that reads as a number below 0 or
// above the limit; nullopt keeps the text.
std::optional<QString> LimitedText(const QString& text, double limit, int replacement);

/*
 * Turns a row's date and time cells into Moments, picks the master rows whose moment falls in an
 * interval, and copies those rows into the shown table. CellMoments compiles the short date and
 * long time patterns once into Field lists with CompileNumeric. Each call then reads the cells
 * with ReadFields, or through QLocale when a pattern holds names or AM/PM markers. RowsWithin and
 * AllRecordRows gather rows as RowRuns, which ShowRows copies block by block before renumbering
 * them. WithinValueLimits and LimitedText serve the value edits of the table page.
 */
#include "monitor/reports/IntervalFilter.h"

#include "platform/Clock.h"
#include "platform/StringGrid.h"
#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>

namespace {
// 24 x 60 x 60 x 1000.
constexpr qint64 msPerDay = 86400000;

using Field = CellMoments::Field;

// Patterns of digits and literals are read here; names of months or days and AM/PM markers are
// left to Qt (nullopt).
std::optional<std::vector<Field>> CompileNumeric(const QString& pattern)
{
    std::vector<Field> fields;
    // Adjacent literal text is merged into one Literal field, so ReadFields compares it with a
    // single substring.
    auto literal = [&fields](const QString& text) {
        if (text.isEmpty())
            return;
        // A default-constructed Field is a Literal, so the pushed {} is the field the text is
        // appended to.
        if (fields.empty() || fields.back().kind != Field::Literal)
            fields.push_back({});
        fields.back().literal += text.toStdString();
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        // Quoted text is literal. Two quotes in a row stand for one quote, and a quote that is
        // never closed runs to the end of the pattern.
        if (c == u'\'') {
            qsizetype close = pattern.indexOf(u'\'', i + 1);
            if (close == i + 1) {
                literal(QStringLiteral("'"));
                i += 2;
                continue;
            }
            if (close < 0)
                close = pattern.size();
            literal(pattern.mid(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        // A run of one letter makes one field. In "dd.MM.yyyy", the run "dd" is a Day field, "."
        // is a literal, "MM" is a Month field and "yyyy" is a 4-digit Year field.
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        Field::Kind kind = Field::Literal;
        // One or two digits by default, so both "5" and "05" are read.
        int minDigits = 1, maxDigits = 2;
        switch (c.unicode()) {
        case u'd':
            kind = Field::Day;
            break;
        case u'M':
            kind = Field::Month;
            break;
        case u'y':
            // Four or more y letters make a Year of exactly 4 digits. Fewer make a ShortYear of
            // exactly 2 digits, and that includes "yyy".
            kind = run >= 4 ? Field::Year : Field::ShortYear;
            minDigits = maxDigits = run >= 4 ? 4 : 2;
            break;
        case u'H':
            kind = Field::Hour;
            break;
        case u'm':
            kind = Field::Minute;
            break;
        case u's':
            kind = Field::Second;
            break;
        case u'z':
            kind = Field::Millis;
            // Milliseconds take 1 to 3 digits.
            maxDigits = 3;
            break;
        case u'h':
        case u'A':
        case u'a':
            // Twelve-hour hours and AM/PM markers cannot be read from digits alone, so the whole
            // pattern goes to Qt.
            return std::nullopt;
        default:
            // Every other character is a one-character literal, including letters with no meaning
            // here.
            literal(QString(c));
            ++i;
            continue;
        }
        // "ddd" and "MMM" and longer runs are day or month names, which are left to Qt.
        if ((kind == Field::Day || kind == Field::Month) && run > 2)
            return std::nullopt;
        fields.push_back({kind, minDigits, maxDigits, {}});
        i += run;
    }
    return fields;
}

// The values of the fields, in the order of Field::Kind; -1 where the pattern has none.
std::optional<std::array<int, 9>> ReadFields(const std::vector<Field>& fields, std::string_view text)
{
    // Slot 0 (Literal) is never written, and a kind that the pattern lacks stays -1.
    std::array<int, 9> values;
    values.fill(-1);
    std::size_t at = 0;
    for (const Field& field : fields) {
        if (field.kind == Field::Literal) {
            // substr stops at the end of the text, so a remainder shorter than the literal fails
            // the comparison.
            if (text.substr(at, field.literal.size()) != field.literal)
                return std::nullopt;
            at += field.literal.size();
            continue;
        }
        int value = 0, digits = 0;
        // Digits are taken greedily up to maxDigits, and the next literal stops a shorter field.
        // With "d.M.yy", the text "1.5.24" reads 1, 5 and 24.
        while (at < text.size() && digits < field.maxDigits && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at++] - '0');
            ++digits;
        }
        // Too few digits fails the whole text. For example, a Year needs all 4.
        if (digits < field.minDigits)
            return std::nullopt;
        // Milliseconds are the digits of a fraction of the second: "5" is 500.
        if (field.kind == Field::Millis)
            for (int d = digits; d < 3; ++d)
                value *= 10;
        values[std::size_t(field.kind)] = value;
    }
    // Text left over after the last field means the pattern does not match.
    if (at != text.size())
        return std::nullopt;
    return values;
}
} // namespace

Moment MomentOf(const QDateTime& when)
{
    // The local calendar date and clock time are taken as they are, with no time zone conversion.
    return when.date().toJulianDay() * msPerDay + when.time().msecsSinceStartOfDay();
}

QDateTime DateTimeOf(Moment moment)
{
    // Floor division keeps the milliseconds of the day in range for moments before day 0. A moment
    // of -1 gives day -1 and 86399999 ms.
    const qint64 day = moment >= 0 ? moment / msPerDay : (moment - msPerDay + 1) / msPerDay;
    return QDateTime(QDate::fromJulianDay(day),
                     QTime::fromMSecsSinceStartOfDay(int(moment - day * msPerDay)));
}

// Both patterns are compiled once. nullopt fields mean every read of that cell goes through
// QLocale.
CellMoments::CellMoments(const FormatSettings& format, int currentYear)
    : currentYear(currentYear), dateFormat(format.ShortDateFormat()), timeFormat(format.LongTimeFormat()),
      dateFields(CompileNumeric(dateFormat)), timeFields(CompileNumeric(timeFormat))
{
}

std::optional<Moment> CellMoments::operator()(std::string_view date, std::string_view time)
{
    // The date is read again only when its text differs from the last one, or when the last read
    // failed.
    if (!lastDay || date != lastDate) {
        lastDate.assign(date);
        lastDay = ReadDate(date);
    }
    // The time is read on every call, because it differs from row to row.
    const std::optional<int> ms = ReadTime(time);
    if (!lastDay || !ms)
        return std::nullopt;
    return *lastDay * msPerDay + *ms;
}

std::optional<qint64> CellMoments::ReadDate(std::string_view text) const
{
    QDate date;
    if (dateFields) {
        const auto values = ReadFields(*dateFields, text);
        // A date needs both a day and a month. Without them there is no moment.
        if (!values || (*values)[Field::Day] < 0 || (*values)[Field::Month] < 0)
            return std::nullopt;
        int year = (*values)[Field::Year];
        if (year < 0 && (*values)[Field::ShortYear] >= 0) {
            // The same hundred years as the log's two-digit years: from 50 years back.
            const int first = currentYear - 50;
            // Picks the year in first..first+99 that ends in the two digits. The +100 and second
            // %100 undo C++'s negative remainder. With currentYear 2000, first is 1950: 49 gives
            // 1950 + 99 = 2049, and 50 gives 1950.
            year = first + (((*values)[Field::ShortYear] - first % 100) % 100 + 100) % 100;
        }
        // Impossible values such as month 13 make an invalid QDate, which is rejected just below.
        date = QDate(year, (*values)[Field::Month], (*values)[Field::Day]);
    } else {
        // Qt reads the text with the default locale and the pattern as written.
        date = QLocale().toDate(QString::fromUtf8(text.data(), qsizetype(text.size())), dateFormat);
    }
    if (!date.isValid())
        return std::nullopt;
    return date.toJulianDay();
}

std::optional<int> CellMoments::ReadTime(std::string_view text) const
{
    if (!timeFields) {
        const QTime time =
            QLocale().toTime(QString::fromUtf8(text.data(), qsizetype(text.size())), timeFormat);
        return time.isValid() ? std::optional<int>(time.msecsSinceStartOfDay()) : std::nullopt;
    }
    // Every row has a time of its own: read without building a QTime.
    const auto values = ReadFields(*timeFields, text);
    if (!values)
        return std::nullopt;
    // A field the pattern lacks (-1) counts as 0.
    const auto part = [&values](Field::Kind kind) { return std::max((*values)[kind], 0); };
    const int hour = part(Field::Hour), minute = part(Field::Minute), second = part(Field::Second);
    // Two digits allow up to 99, so the hour, minute and second ranges are checked here. Three
    // digits already keep the milliseconds at 999 or less.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return ((hour * 60 + minute) * 60 + second) * 1000 + part(Field::Millis);
}

void RowRuns::Add(int row)
{
    // Rows are expected in ascending order. A row that does not follow the last run starts a new
    // run, and nothing is sorted.
    AddRun(row, 1);
}

void RowRuns::AddRun(int first, int rows)
{
    // A zero or negative count adds nothing, so an empty log gives no run.
    if (rows <= 0)
        return;
    // A block that starts right after the last run extends that run.
    if (!runs.empty() && runs.back().first + runs.back().count == first)
        runs.back().count += rows;
    else
        runs.push_back({first, rows});
    count += rows;
}

RowRuns RowsWithin(const StringGrid& master, Moment start, Moment stop)
{
    RowRuns rows;
    // An empty or reversed interval gives no rows.
    if (start >= stop)
        return rows;
    // One reader serves all rows, so its remembered date spares most date reads. The clock's year
    // places two-digit years.
    CellMoments moments(FormatSettings::Current(), Clock::Now().date().year());
    const int last = LastRecordRow(master);
    // Row 0 is the header. Columns 1 and 2 hold the date and time.
    for (int row = 1; row <= last; ++row) {
        const std::optional<Moment> at = moments(master.CellUtf8(1, row), master.CellUtf8(2, row));
        // Both ends are included.
        if (at && *at >= start && *at <= stop)
            rows.Add(row);
    }
    return rows;
}

RowRuns AllRecordRows(const StringGrid& master)
{
    RowRuns rows;
    // A single run covering rows 1 to last. A last row of 0 or less adds nothing.
    rows.AddRun(1, LastRecordRow(master));
    return rows;
}

void ShowRows(const StringGrid& master, const RowRuns& rows, StringGrid& shown, bool keepNumbers)
{
    // With keepNumbers, column 0 is copied from the master. Without it, column 0 is skipped and
    // written afresh below.
    const int firstCol = keepNumbers ? 0 : 1;
    // The row count, the copies and the numbers are all made between BeginUpdate and EndUpdate.
    shown.BeginUpdate();
    // One extra row for row 0, which is not copied here.
    shown.SetRowCount(rows.Count() + 1);
    int at = 1;
    for (const RowRuns::Run& run : rows.Runs()) {
        // Each run is copied as one block to the next free rows of the shown table.
        shown.CopyCells(master, firstCol, run.first, firstCol, at, master.ColCount() - firstCol, run.count);
        at += run.count;
    }
    if (!keepNumbers) {
        // 16 characters hold any int in decimal.
        char number[16];
        for (int i = 1; i <= rows.Count(); ++i) {
            const auto end = std::to_chars(number, number + sizeof number, i).ptr;
            shown.SetCellUtf8(0, i, std::string_view(number, std::size_t(end - number)));
        }
    }
    shown.EndUpdate();
}

bool WithinValueLimits(float t, float rh, const ValueLimits& limits)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const auto tenth = [](double value) { return std::nearbyint(value * 10) / 10; };
    // The float values are widened to double before rounding. With tMax 25.0, a t of 25.04 rounds
    // to 25.0 and passes, while 25.06 rounds to 25.1 and fails.
    const double tr = tenth(t), rhr = tenth(rh);
    // A limit that is not set always passes.
    return (!limits.tMax || tr <= tenth(*limits.tMax)) && (!limits.tMin || tr >= tenth(*limits.tMin)) &&
           (!limits.rhMax || rhr <= tenth(*limits.rhMax)) && (!limits.rhMin || rhr >= tenth(*limits.rhMin));
}

std::optional<QString> LimitedText(const QString& text, double limit, int replacement)
{
    const std::optional<double> value = FormatSettings::Current().TryStrToFloat(text);
    // Text that does not read as a number is kept. With limit 55, both "60" and "-3" take the
    // replacement.
    if (!value || (*value >= 0 && *value <= limit))
        return std::nullopt;
    return QString::number(replacement);
}

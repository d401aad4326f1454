/*
 * Converts dates, times and doubles to text in a locale's style and parses numbers back. The
 * constructor compiles the locale's short date pattern and its long time pattern, without the zone
 * part, into Piece lists once, and caches month, day and AM/PM names and the decimal separator as
 * UTF-8. WritePieces then walks a list and writes each piece through BoundedWriter into a 32-byte
 * caller buffer. Numbers go through a Decimal digit string from std::to_chars, rounded half up by
 * RoundDigits, then laid out in plain or E notation with the cached separator. One process-wide
 * instance lives in Instance(), and Set replaces its contents in place.
 */
#include "platform/FormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The size every Format* output buffer must have; BoundedWriter and the to_chars calls in
// FormatTenths and FormatGeneral use it as their end.
constexpr int bufferSize = 32;

// Writes into a 32-byte row buffer and silently stops at its end, so that an unusual locale
// pattern (long month names) can never overrun the caller's buffer.
class BoundedWriter
{
public:
    explicit BoundedWriter(char* out) : out(out) {}
    void Put(char c)
    {
        // Characters past the 32nd are dropped and Length() stays at 32.
        if (length < bufferSize)
            out[length++] = c;
    }
    void Put(std::string_view text)
    {
        for (char c : text)
            Put(c);
    }
    // Writes value with at least minDigits digits, padding with zeros after any sign. Values 0 to
    // 99 wanting at most two digits are written directly, e.g. (7, 2) gives "07" and (5, 1) gives
    // "5"; other values go through to_chars, e.g. (-3, 2) gives "-03" and (2024, 4) gives "2024".
    void Number(int value, int minDigits)
    {
        if (value >= 0 && value < 100 && minDigits <= 2 && length + 2 <= bufferSize) {
            if (value >= 10 || minDigits == 2)
                out[length++] = char('0' + value / 10);
            out[length++] = char('0' + value % 10);
            return;
        }
        char digits[16];
        // The widening to long long lets the magnitude of the most negative int be taken without
        // overflow.
        auto [end, ec] =
            std::to_chars(digits, digits + sizeof digits, std::abs(static_cast<long long>(value)));
        int count = int(end - digits);
        if (value < 0)
            Put('-');
        // Padding counts digits only, so a minus sign does not count towards minDigits.
        for (int i = count; i < minDigits; ++i)
            Put('0');
        Put(std::string_view(digits, std::size_t(count)));
    }
    int Length() const { return length; }

private:
    char* out;
    int length = 0;
};

std::string ToUtf8(const QString& text)
{
    // Names and literals are cached as UTF-8 bytes because the fast paths write bytes into char
    // buffers.
    return text.toStdString();
}

// Qt's long time formats end in a time-zone part ("HH:mm:ss t"); a log has no zone, so it goes,
// together with the brackets some locales put around it.
QString StripTimeZone(const QString& pattern)
{
    QString result;
    bool quoted = false;
    for (QChar c : pattern) {
        // Letters between quotes are literal, so a quoted 't' stays. The quote characters
        // themselves are kept for CompilePattern to read.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    // Removing the zone can leave "()" and a trailing blank: "HH:mm:ss t" becomes "HH:mm:ss " and
    // then "HH:mm:ss".
    result.replace(QStringLiteral("()"), QString());
    return result.trimmed();
}

using Piece = FormatSettings::Piece;

void AddLiteral(std::vector<Piece>& pieces, const QString& text)
{
    // Consecutive literal text is merged into the last Literal piece, so WritePieces writes it
    // with one Put. Empty text adds no piece.
    if (text.isEmpty())
        return;
    if (!pieces.empty() && pieces.back().kind == Piece::Literal) {
        pieces.back().literal += ToUtf8(text);
        return;
    }
    pieces.push_back({Piece::Literal, ToUtf8(text)});
}

Piece::Kind KindOfRun(QChar letter, int& count)
{
    // Maps a run of one pattern letter to a piece kind and writes back into count how many letters
    // that kind takes. CompilePattern starts a new run with the letters left over, so "ddddd"
    // gives DayNameLong for four letters and then Day for one. A count of 0 marks a letter that is
    // not a pattern letter.
    switch (letter.unicode()) {
    case u'd':
        count = std::min(count, 4);
        return count == 1   ? Piece::Day
               : count == 2 ? Piece::Day2
               : count == 3 ? Piece::DayNameShort
                            : Piece::DayNameLong;
    case u'M':
        count = std::min(count, 4);
        return count == 1   ? Piece::Month
               : count == 2 ? Piece::Month2
               : count == 3 ? Piece::MonthNameShort
                            : Piece::MonthNameLong;
    case u'y':
        if (count >= 4) {
            // Four or more y letters give a four-digit year and take exactly four letters.
            count = 4;
            return Piece::Year4;
        }
        count = 2;
        return Piece::Year2;
    case u'H':
        count = std::min(count, 2);
        return count == 1 ? Piece::Hour24 : Piece::Hour24Two;
    case u'h':
        count = std::min(count, 2);
        return count == 1 ? Piece::Hour12 : Piece::Hour12Two;
    case u'm':
        count = std::min(count, 2);
        return count == 1 ? Piece::Minute : Piece::Minute2;
    case u's':
        count = std::min(count, 2);
        return count == 1 ? Piece::Second : Piece::Second2;
    case u'z':
        // Three or more z letters give Millis3 and take three letters; one or two give Millis and
        // take one.
        count = count >= 3 ? 3 : 1;
        return count == 1 ? Piece::Millis : Piece::Millis3;
    default:
        count = 0;
        return Piece::Literal;
    }
}

std::vector<Piece> CompilePattern(const QString& pattern)
{
    // Scans the pattern left to right, gathering plain characters and quoted text into literal and
    // flushing it before each field piece. For example, "dd.MM.yyyy" becomes Day2, Literal ".",
    // Month2, Literal ".", Year4.
    std::vector<Piece> pieces;
    QString literal;
    for (qsizetype i = 0; i < pattern.size();) {
        QChar c = pattern[i];
        if (c == u'\'') {
            qsizetype close = pattern.indexOf(u'\'', i + 1);
            // Two adjacent quotes yield a single quote character. Otherwise everything up to the
            // next quote is copied as it is, and a quote that is never closed runs to the end of
            // the pattern.
            if (close == i + 1) { // '' stands for one quote
                literal += u'\'';
                i += 2;
                continue;
            }
            if (close < 0)
                close = pattern.size();
            literal += pattern.mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        // An A or a is one AM/PM marker, and a following P or p ("AP", "ap") belongs to the same
        // marker.
        if (c == u'A' || c == u'a') {
            AddLiteral(pieces, literal);
            literal.clear();
            pieces.push_back({c == u'A' ? Piece::AmPmUpper : Piece::AmPmLower, {}});
            i += (i + 1 < pattern.size() && (pattern[i + 1] == u'P' || pattern[i + 1] == u'p')) ? 2 : 1;
            continue;
        }
        // Counts how many times the same letter repeats; KindOfRun then decides how many of them
        // one piece takes.
        int run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        int used = run;
        Piece::Kind kind = KindOfRun(c, used);
        // A character that is not a pattern letter joins the pending literal, one character at a
        // time.
        if (used == 0) {
            literal += c;
            ++i;
            continue;
        }
        AddLiteral(pieces, literal);
        literal.clear();
        pieces.push_back({kind, {}});
        i += used;
    }
    AddLiteral(pieces, literal);
    // Without an AM/PM marker "h" counts the hours of the whole day, as Qt reads it.
    bool twelveHour = std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) {
        return p.kind == Piece::AmPmUpper || p.kind == Piece::AmPmLower;
    });
    // For example, "h:mm" with no marker prints 13 for one in the afternoon, the same as "H:mm".
    if (!twelveHour) {
        for (Piece& p : pieces) {
            if (p.kind == Piece::Hour12)
                p.kind = Piece::Hour24;
            else if (p.kind == Piece::Hour12Two)
                p.kind = Piece::Hour24Two;
        }
    }
    return pieces;
}

// Monday 0 ... Sunday 6; an impossible date names Monday rather than reading outside the table.
std::size_t WeekdayIndex(int year, int month, int day)
{
    // QDate::dayOfWeek gives 1 for Monday up to 7 for Sunday, and 0 for an invalid date.
    const int weekday = QDate(year, month, day).dayOfWeek();
    return std::size_t(weekday > 0 ? weekday - 1 : 0);
}

// Decimal digits of |value| rounded to `significant` digits, and the power of ten of the first.
struct Decimal
{
    // ToDecimal yields at most 17 digits and RoundDigits adds at most one, so 24 leaves room.
    char digits[24];
    int count = 0; // trailing zeros included
    int exponent = 0;
};

// significant == 0 asks for the shortest digits that read back to the same double.
Decimal ToDecimal(double magnitude, int significant)
{
    char text[48];
    // Scientific precision counts digits after the point, hence significant - 1. Callers pass a
    // non-negative magnitude, so the text carries no sign.
    auto [end, ec] = significant > 0
                         ? std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                         significant - 1)
                         : std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    Decimal d;
    const char* p = text;
    // The scientific text looks like "4.916e+03": the digits are copied without the point, giving
    // "4916", count 4 and exponent 3.
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            d.digits[d.count++] = *p;
    // from_chars takes no leading '+', so the plus is skipped before the exponent is read.
    std::from_chars(p + 1 + (p[1] == '+'), end, d.exponent);
    return d;
}

// The old platform rounded the value's exact digits half up. The shortest digits round the same
// way except when they end in exactly the 5 being rounded: only then are the exact digits needed.
Decimal DigitsForRounding(double magnitude, const Decimal& shortest, int keep)
{
    // Example: FloatToStrF(0.15, 15, 1) keeps 1 digit of the shortest "15". Because the dropped
    // digit is exactly 5, the 17 exact digits "14999999999999999" are used, and the result is 0,1
    // rather than 0,2.
    if (keep >= 0 && shortest.count == keep + 1 && shortest.digits[keep] == '5')
        return ToDecimal(magnitude, 17);
    return shortest;
}

// Rounds half up at `keep` digits (the old platform rounded its decimal digit string that way);
// the exponent grows when the carry runs through all digits.
void RoundDigits(Decimal& d, int keep)
{
    // Fewer digits than keep means nothing is rounded off.
    if (keep >= d.count)
        return;
    // A negative keep rounds away every digit, e.g. 0.009 with one decimal, and the caller treats
    // an empty digit string as zero.
    if (keep < 0) {
        d.count = 0;
        return;
    }
    // Only the first dropped digit decides; the carry then moves left through any nines.
    bool up = d.digits[keep] >= '5';
    d.count = keep;
    for (int i = keep - 1; up && i >= 0; --i) {
        if (d.digits[i] == '9') {
            d.digits[i] = '0';
        } else {
            ++d.digits[i];
            up = false;
        }
    }
    // The carry left every digit as 0: "996" kept at 2 becomes "00", and then "100" with the
    // exponent one higher, so 9.96 becomes 10.0.
    if (up) {
        std::memmove(d.digits + 1, d.digits, std::size_t(d.count));
        d.digits[0] = '1';
        ++d.count;
        ++d.exponent;
    }
}

int WriteNonFinite(char* out, double value)
{
    // NaN is checked first; any other non-finite value is an infinity with the sign of value.
    const char* text = std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF";
    std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return int(length);
}

} // namespace

namespace {
FormatSettings& Instance()
{
    // The function-local static is built on the first call from the system locale; Set assigns
    // into this same object.
    static FormatSettings instance{QLocale::system()};
    return instance;
}
} // namespace

const FormatSettings& FormatSettings::Current()
{
    return Instance();
}

void FormatSettings::Set(const QLocale& locale)
{
    // Assigned in place so that references taken from Current() stay valid.
    Instance() = FormatSettings(locale);
}

FormatSettings::FormatSettings(const QLocale& locale)
    : shortDateFormat(locale.dateFormat(QLocale::ShortFormat)),
      longTimeFormat(StripTimeZone(locale.timeFormat(QLocale::LongFormat)))
{
    // Only the first QChar of the locale's decimal point is kept, and '.' is used when the locale
    // gives none.
    QString point = locale.decimalPoint();
    decimalSeparator = point.isEmpty() ? QChar(u'.') : point.front();
    separatorUtf8 = ToUtf8(QString(decimalSeparator));
    datePieces = CompilePattern(shortDateFormat);
    timePieces = CompilePattern(longTimeFormat);
    // QLocale numbers months from 1, so index m holds month m + 1.
    for (int m = 0; m < 12; ++m) {
        monthShort[std::size_t(m)] = ToUtf8(locale.monthName(m + 1, QLocale::ShortFormat));
        monthLong[std::size_t(m)] = ToUtf8(locale.monthName(m + 1, QLocale::LongFormat));
    }
    // QLocale's day 1 is Monday, which gives the Monday-first order that WeekdayIndex expects.
    for (int d = 0; d < 7; ++d) {
        dayShort[std::size_t(d)] = ToUtf8(locale.dayName(d + 1, QLocale::ShortFormat));
        dayLong[std::size_t(d)] = ToUtf8(locale.dayName(d + 1, QLocale::LongFormat));
    }
    // Upper- and lower-case AM/PM texts are prepared for the A and a markers of the pattern.
    amUpper = ToUtf8(locale.amText().toUpper());
    amLower = ToUtf8(locale.amText().toLower());
    pmUpper = ToUtf8(locale.pmText().toUpper());
    pmLower = ToUtf8(locale.pmText().toLower());
}

FormatSettings FormatSettings::WithDecimalSeparator(QChar separator) const
{
    // Everything else, including the compiled patterns and names, is copied unchanged.
    FormatSettings copy = *this;
    copy.decimalSeparator = separator;
    copy.separatorUtf8 = ToUtf8(QString(separator));
    return copy;
}

QChar FormatSettings::DecimalSeparator() const
{
    return decimalSeparator;
}

QString FormatSettings::ShortDateFormat() const
{
    return shortDateFormat;
}

QString FormatSettings::LongTimeFormat() const
{
    return longTimeFormat;
}

QString FormatSettings::DateToStr(const QDate& date) const
{
    // bufferSize is enough because BoundedWriter never writes past 32 bytes.
    char text[bufferSize];
    int length = FormatDate(text, date.year(), date.month(), date.day());
    return QString::fromUtf8(text, length);
}

QString FormatSettings::TimeToStr(const QTime& time) const
{
    char text[bufferSize];
    int length = FormatTime(text, time.hour(), time.minute(), time.second());
    return QString::fromUtf8(text, length);
}

int FormatSettings::FormatDate(char* out, int year, int month, int day) const
{
    return WritePieces(out, datePieces, year, month, day, 0, 0, 0);
}

int FormatSettings::FormatTime(char* out, int hour, int minute, int second) const
{
    // A time has no date, so a date letter in a time pattern prints the fixed date of 1 January
    // 2000.
    return WritePieces(out, timePieces, 2000, 1, 1, hour, minute, second);
}

int FormatSettings::WritePieces(char* out, const std::vector<Piece>& pieces, int year, int month, int day,
                                int hour, int minute, int second) const
{
    BoundedWriter w(out);
    // 0 and 12 both print as 12, and 13 prints as 1.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    // The clamp keeps name lookups inside the 12-entry tables; numeric month pieces still print
    // the value as given.
    const std::size_t monthIndex = std::size_t(std::clamp(month, 1, 12) - 1);
    for (const Piece& piece : pieces) {
        switch (piece.kind) {
        case Piece::Literal:
            w.Put(piece.literal);
            break;
        case Piece::Day:
            w.Number(day, 1);
            break;
        case Piece::Day2:
            w.Number(day, 2);
            break;
        case Piece::DayNameShort:
            w.Put(dayShort[WeekdayIndex(year, month, day)]);
            break;
        case Piece::DayNameLong:
            w.Put(dayLong[WeekdayIndex(year, month, day)]);
            break;
        case Piece::Month:
            w.Number(month, 1);
            break;
        case Piece::Month2:
            w.Number(month, 2);
            break;
        case Piece::MonthNameShort:
            w.Put(monthShort[monthIndex]);
            break;
        case Piece::MonthNameLong:
            w.Put(monthLong[monthIndex]);
            break;
        case Piece::Year2:
            // The added 100 keeps the result in 0 to 99 for negative years: -5 gives 95.
            w.Number(((year % 100) + 100) % 100, 2);
            break;
        case Piece::Year4:
            w.Number(year, 4);
            break;
        case Piece::Hour24:
            w.Number(hour, 1);
            break;
        case Piece::Hour24Two:
            w.Number(hour, 2);
            break;
        case Piece::Hour12:
            w.Number(hour12, 1);
            break;
        case Piece::Hour12Two:
            w.Number(hour12, 2);
            break;
        case Piece::Minute:
            w.Number(minute, 1);
            break;
        case Piece::Minute2:
            w.Number(minute, 2);
            break;
        case Piece::Second:
            w.Number(second, 1);
            break;
        case Piece::Second2:
            w.Number(second, 2);
            break;
        // Only whole seconds are passed in, so milliseconds always print as zeros.
        case Piece::Millis:
            w.Put('0');
            break;
        case Piece::Millis3:
            w.Put("000");
            break;
        // Hours 0 to 11 take the AM text and 12 to 23 the PM text.
        case Piece::AmPmUpper:
            w.Put(hour < 12 ? amUpper : pmUpper);
            break;
        case Piece::AmPmLower:
            w.Put(hour < 12 ? amLower : pmLower);
            break;
        }
    }
    return w.Length();
}

int FormatSettings::WriteSeparator(char* out) const
{
    // The separator is one QChar, so its UTF-8 form takes 1 to 3 bytes.
    std::memcpy(out, separatorUtf8.data(), separatorUtf8.size());
    return int(separatorUtf8.size());
}

int FormatSettings::FormatTenths(char* out, int tenths) const
{
    int length = 0;
    // The value is held in a long long so that negating the most negative int cannot overflow.
    long long magnitude = tenths;
    if (magnitude < 0) {
        out[length++] = '-';
        magnitude = -magnitude;
    }
    auto [end, ec] = std::to_chars(out + length, out + bufferSize, magnitude / 10);
    length = int(end - out);
    // The separator and a tenth digit appear only when the tenth is not zero: 235 gives "23,5",
    // -40 gives "-4" and -5 gives "-0,5", with ',' as separator.
    if (magnitude % 10 != 0) {
        length += WriteSeparator(out + length);
        out[length++] = char('0' + magnitude % 10);
    }
    return length;
}

int FormatSettings::FormatGeneral(char* out, double value) const
{
    if (!std::isfinite(value))
        return WriteNonFinite(out, value);
    // Negative zero also compares equal to 0, so it prints "0" without a sign.
    if (value == 0) {
        out[0] = '0';
        return 1;
    }
    // At most 15 significant digits; the trailing zeros that the fixed digit count leaves are
    // trimmed next, so 0.5 keeps only "5".
    Decimal d = ToDecimal(std::fabs(value), 15);
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;

    int length = 0;
    if (value < 0)
        out[length++] = '-';
    // Plain notation while the integer part has at most 15 digits and the value is not below 0.0001.
    if (d.exponent >= -4 && d.exponent < 15) {
        // Below 1 the output is "0", the separator, -exponent - 1 zeros and then the digits:
        // 0.00123 (digits "123", exponent -3) gives "0,00123".
        if (d.exponent < 0) {
            out[length++] = '0';
            length += WriteSeparator(out + length);
            for (int i = -1; i > d.exponent; --i)
                out[length++] = '0';
            std::memcpy(out + length, d.digits, std::size_t(d.count));
            return length + d.count;
        }
        // The integer part is padded with zeros when it has more places than digits: 1500 (digits
        // "15", exponent 3) gives "1500", and 12.25 gives "12,25".
        for (int i = 0; i <= d.exponent; ++i)
            out[length++] = i < d.count ? d.digits[i] : '0';
        if (d.count > d.exponent + 1) {
            length += WriteSeparator(out + length);
            for (int i = d.exponent + 1; i < d.count; ++i)
                out[length++] = d.digits[i];
        }
        return length;
    }
    // E form has no padding and no plus sign: 1.5e20 gives "1,5E20" and 1e-5 gives "1E-5".
    out[length++] = d.digits[0];
    if (d.count > 1) {
        length += WriteSeparator(out + length);
        std::memcpy(out + length, d.digits + 1, std::size_t(d.count - 1));
        length += d.count - 1;
    }
    out[length++] = 'E';
    auto [end, ec] = std::to_chars(out + length, out + bufferSize, d.exponent);
    return int(end - out);
}

int FormatSettings::FormatFixed(char* out, double value, int precision, int digits) const
{
    if (!std::isfinite(value))
        return WriteNonFinite(out, value);
    // Precision counts significant digits and digits counts places after the separator; both are
    // held to these ranges.
    precision = std::clamp(precision, 1, 15);
    digits = std::clamp(digits, 0, 10);

    const double magnitude = std::fabs(value);
    const Decimal shortest = ToDecimal(magnitude, 0);
    // keep is the number of significant digits that reach the last printed place. For example,
    // 3.14159 with 2 places has exponent 0, so keep = min(15, 0 + 1 + 2) = 3, giving "314" and
    // later "3,14".
    const int keep = std::min(precision, shortest.exponent + 1 + digits);
    Decimal d = DigitsForRounding(magnitude, shortest, keep);
    RoundDigits(d, keep);
    // A value that rounds to nothing prints as zero without a minus: -0.001 with 2 places gives
    // "0,00".
    bool zero = std::all_of(d.digits, d.digits + d.count, [](char c) { return c == '0'; });
    if (zero) {
        d.count = 0;
        d.exponent = 0;
    }

    int length = 0;
    if (value < 0 && !zero)
        out[length++] = '-';

    // Carrying reaches this branch too: 9999.6 at precision 4 rounds to "10000" with exponent 4,
    // and it prints as "1,000E+004".
    if (d.exponent + 1 > precision) {
        // Too many integer digits for the precision: scientific form, e.g. "4,916E+004".
        d = DigitsForRounding(magnitude, shortest, precision);
        // The digits are rounded again from the shortest form at exactly precision digits, and
        // missing places print as zeros.
        RoundDigits(d, precision);
        out[length++] = d.digits[0];
        if (precision > 1)
            length += WriteSeparator(out + length);
        for (int i = 1; i < precision; ++i)
            out[length++] = i < d.count ? d.digits[i] : '0';
        out[length++] = 'E';
        out[length++] = d.exponent < 0 ? '-' : '+';
        BoundedWriter w(out + length);
        // The exponent is written without its sign and with at least three digits.
        w.Number(std::abs(d.exponent), 3);
        return length + w.Length();
    }

    // A value below one, or one that rounded to zero, has the integer part "0".
    if (d.exponent < 0 || d.count == 0) {
        out[length++] = '0';
    } else {
        for (int i = 0; i <= d.exponent; ++i)
            out[length++] = i < d.count ? d.digits[i] : '0';
    }
    if (digits > 0) {
        length += WriteSeparator(out + length);
        for (int place = 1; place <= digits; ++place) {
            // Places beyond the kept digits, or before the first one, print as '0': 0.06 with 1
            // place rounds to digits "1" with exponent -1 and gives "0,1".
            int index = d.exponent + place; // digit index of 10^-place
            out[length++] = (d.count > 0 && index >= 0 && index < d.count) ? d.digits[index] : '0';
        }
    }
    return length;
}

QString FormatSettings::FloatToStr(double value) const
{
    char text[bufferSize];
    return QString::fromUtf8(text, FormatGeneral(text, value));
}

QString FormatSettings::FloatToStrF(double value, int precision, int digits) const
{
    char text[bufferSize];
    return QString::fromUtf8(text, FormatFixed(text, value, precision, digits));
}

std::optional<double> FormatSettings::TryStrToFloat(QStringView text) const
{
    // The QStringView form converts to UTF-8 and uses the same byte parser.
    const QByteArray utf8 = text.toUtf8();
    return TryStrToFloat(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

std::optional<double> FormatSettings::TryStrToFloat(std::string_view utf8) const
{
    // Strict like the old platform: optional sign, digits with at most one system separator,
    // optional exponent; no blanks, no other separator, no "inf"/"nan".
    std::string plain;
    plain.reserve(utf8.size());
    std::size_t i = 0;
    // from_chars takes no leading '+', so only a minus is copied.
    if (i < utf8.size() && (utf8[i] == '+' || utf8[i] == '-')) {
        if (utf8[i] == '-')
            plain += '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool separatorSeen = false;
    // The locale separator is matched as its whole UTF-8 sequence and rewritten to '.', which
    // from_chars expects. A second separator ends the scan, and the end check then rejects the
    // text, so "1,2,3" gives nullopt.
    while (i < utf8.size()) {
        char c = utf8[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            ++mantissaDigits;
            ++i;
        } else if (!separatorSeen && utf8.substr(i, separatorUtf8.size()) == separatorUtf8) {
            plain += '.';
            separatorSeen = true;
            i += separatorUtf8.size();
        } else {
            break;
        }
    }
    // At least one mantissa digit is required: "," and "-" fail, while ",5" reads as 0.5.
    if (mantissaDigits == 0)
        return std::nullopt;
    // An 'e' or 'E' must be followed by digits, with an optional sign: "1e" fails and "-1,5e3"
    // gives -1500.
    if (i < utf8.size() && (utf8[i] == 'e' || utf8[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < utf8.size() && (utf8[i] == '+' || utf8[i] == '-'))
            plain += utf8[i++];
        int exponentDigits = 0;
        while (i < utf8.size() && utf8[i] >= '0' && utf8[i] <= '9') {
            plain += utf8[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Anything left unread, such as a blank or a unit, makes the whole text fail.
    if (i != utf8.size())
        return std::nullopt;
    double value = 0;
    // A value out of the double range, such as "1e999", makes from_chars report an error and the
    // result is nullopt.
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

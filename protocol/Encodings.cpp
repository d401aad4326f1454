/*
 * Converts values between the application's forms and the instrument's 32-bit parameters: interval
 * codes into seconds, 8-bit text into four bytes per parameter, dotted IPv4 text into packed
 * addresses and back, typed port text, date-time bit fields, and alarm levels marked as disabled.
 * Address text goes through SplitIpText, then IpNumbers with ParseIpPart, and CheckIpText or
 * TextToIp report or pack the result. Apart from the intervalSec table, the functions share no
 * state.
 */
#include "protocol/Encodings.h"

#include <algorithm>
#include <array>

const std::int32_t intervalSec[13] = {0, 1, 5, 10, 30, 60, 300, 900, 1800, 3600, 18000, 36000, 86400};

std::int32_t IntervalCodeSeconds(std::uint8_t code)
{
    // Example: code 0x35 gives index 5 (60 s) and multiplier 3, so 180 seconds.
    const int index = code & 0x0F;
    if (index >= 13)
        return 0;
    // A zero high nibble counts as 1, so 0x05 still gives 60 seconds rather than 0.
    const int multiplier = (code >> 4) == 0 ? 1 : (code >> 4);
    return intervalSec[index] * multiplier;
}

std::vector<std::int32_t> EncodeTextParams(const QByteArray& text8bit, int paramCount)
{
    if (paramCount <= 0)
        return {};
    // Zero padding ends a short text with zero bytes, where DecodeTextParams stops; a longer text
    // is cut to 4 × paramCount bytes.
    QByteArray buffer(4 * paramCount, '\0');
    const qsizetype copied = std::min<qsizetype>(text8bit.size(), buffer.size());
    std::copy_n(text8bit.constData(), copied, buffer.data());

    std::vector<std::int32_t> values;
    values.reserve(paramCount);
    for (int k = 0; k < paramCount; ++k) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | static_cast<std::uint8_t>(buffer[4 * k + i]);
        // The bits are kept as they are, so a first byte of 0x80 or more gives a negative
        // parameter.
        values.push_back(static_cast<std::int32_t>(v));
    }
    return values;
}

QByteArray DecodeTextParams(const std::vector<std::int32_t>& values)
{
    QByteArray text;
    for (std::int32_t value : values) {
        const auto v = static_cast<std::uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8) {
            const char c = static_cast<char>((v >> shift) & 0xFF);
            // The first zero byte ends the text, even in the middle of a parameter, and later
            // parameters are ignored.
            if (c == '\0')
                return text;
            text.append(c);
        }
    }
    return text;
}

std::uint32_t PackIPv4(int a, int b, int c, int d)
{
    // Each number is masked to its byte: (10, 0, 0, 1) gives 0x0A000001, and 256 would pack as 0.
    return std::uint32_t(a & 0xFF) << 24 | std::uint32_t(b & 0xFF) << 16 | std::uint32_t(c & 0xFF) << 8 |
           std::uint32_t(d & 0xFF);
}

QString IpToText(std::uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg(address >> 16 & 0xFF)
        .arg(address >> 8 & 0xFF)
        .arg(address & 0xFF);
}

std::array<QString, 4> SplitIpText(const QString& text)
{
    // Blanks and control characters around a part are allowed; a masked address field pads with blanks.
    auto trimmed = [](QStringView part) {
        qsizetype begin = 0, end = part.size();
        // Code points up to 32 cover the space and every control character below it.
        while (begin < end && part[begin].unicode() <= 32)
            ++begin;
        while (end > begin && part[end - 1].unicode() <= 32)
            --end;
        return part.mid(begin, end - begin).toString();
    };
    std::array<QString, 4> parts;
    QStringView rest(text);
    // Only the first three dots split, so "1.2.3.4.5" leaves "4.5" as part 3, which then fails as
    // not a number.
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            continue; // the part stays empty and the rest is kept for the parts after it
        parts[i] = trimmed(rest.left(dot));
        rest = rest.mid(dot + 1);
    }
    parts[3] = trimmed(rest);
    return parts;
}

QString NormalizeIpText(const QString& text)
{
    const auto parts = SplitIpText(text);
    return parts[0] + u'.' + parts[1] + u'.' + parts[2] + u'.' + parts[3];
}

namespace {
constexpr int IpPartMax = 255;

// Digits only: a sign would let "-1" pack as 255 into its own byte and carry into the next one.
// A longer number than a part can hold stays one above the largest part.
std::optional<int> ParseIpPart(const QString& part)
{
    if (part.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : part) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Saturating at 256 stops a long run of digits from overflowing and makes it count as too
        // large.
        value = std::min(value * 10 + (c.unicode() - u'0'), IpPartMax + 1);
    }
    return value;
}

std::optional<std::array<int, 4>> IpNumbers(const std::array<QString, 4>& parts, int& check)
{
    std::array<int, 4> numbers{};
    for (int i = 0; i < 4; ++i) {
        const auto number = ParseIpPart(parts[std::size_t(i)]);
        if (!number) {
            // All four parts are checked for emptiness only here, when some part has failed to
            // parse.
            const bool allEmpty =
                std::all_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty(); });
            check = allEmpty ? IpEmpty : IpNotANumber;
            return std::nullopt;
        }
        numbers[std::size_t(i)] = *number;
    }
    // A non-number anywhere wins over a part that is too large: "300.x.1.1" gives IpNotANumber.
    const bool tooLarge = std::any_of(numbers.begin(), numbers.end(), [](int n) { return n > IpPartMax; });
    check = tooLarge ? IpPartTooLarge : IpValid;
    if (tooLarge)
        return std::nullopt;
    return numbers;
}
} // namespace

int CheckIpText(const QString& text)
{
    int check = IpValid;
    // Only the check result is used here; the parsed numbers are dropped.
    IpNumbers(SplitIpText(text), check);
    return check;
}

std::uint32_t TextToIp(const QString& text)
{
    int check = IpValid;
    const auto numbers = IpNumbers(SplitIpText(NormalizeIpText(text)), check);
    if (!numbers)
        return 0;
    return PackIPv4((*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]);
}

PortValue ReadPortValue(const QString& text, QChar separator)
{
    // Text of blanks only gets past this check, trims to nothing, and ends as NotANumber because
    // it has no digits.
    if (text.isEmpty())
        return {PortValue::Empty, 0};
    const QStringView number = QStringView(text).trimmed();
    qsizetype i = 0;
    // The sign is noted before it is skipped: "+80" is valid, while "-0" has a digit and is
    // OutOfRange.
    const bool negative = i < number.size() && number[i] == u'-';
    if (i < number.size() && (number[i] == u'-' || number[i] == u'+'))
        ++i;
    // The whole part decides; the fraction only has to be digits. Saturating keeps a long text out of
    // range instead of wrapping into it.
    constexpr std::int64_t beyond = 65536;
    std::int64_t whole = 0;
    int digits = 0;
    bool fraction = false;
    for (; i < number.size(); ++i) {
        const QChar c = number[i];
        // Only the first separator starts the fraction; a second one falls through as a non-digit.
        // With ',' as the separator, "8080,9" gives 8080.
        if (c == separator && !fraction) {
            fraction = true;
        } else if (c >= u'0' && c <= u'9') {
            ++digits;
            if (!fraction)
                whole = std::min(whole * 10 + (c.unicode() - u'0'), beyond);
        } else {
            return {PortValue::NotANumber, 0};
        }
    }
    // A sign or separator with no digits, such as "-" or ",", is not a number.
    if (digits == 0)
        return {PortValue::NotANumber, 0};
    // A whole part of zero, as in "0" or ",5", is refused just as 65536 and above are.
    if (negative || whole < 1 || whole > 65535)
        return {PortValue::OutOfRange, 0};
    return {PortValue::Valid, static_cast<std::uint16_t>(whole)};
}

PackedDateTime PackDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (!d.isValid() || !t.isValid())
        return {0, QStringLiteral("Дата и время не заданы")};
    // The year field has six bits, 0 to 63, above 2000.
    if (d.year() < 2000 || d.year() > 2063)
        return {
            0, QStringLiteral("Год %1 не помещается в прибор: допустимы годы от 2000 до 2063").arg(d.year())};
    // Fields: seconds 6 bits, minutes 6 at bit 6, hour 5 at 12, day 5 at 17, month 4 at 22, year 6
    // at 26. For 2024-03-15 10:20:30 this gives 0x60DEA51E; years from 2032 set bit 31, so the
    // value is negative.
    const std::uint32_t v = std::uint32_t(t.second()) | std::uint32_t(t.minute()) << 6 |
                            std::uint32_t(t.hour()) << 12 | std::uint32_t(d.day()) << 17 |
                            std::uint32_t(d.month()) << 22 | std::uint32_t(d.year() - 2000) << 26;
    return {static_cast<std::int32_t>(v), {}};
}

QDateTime UnpackDateTime(std::int32_t value)
{
    // Shifting the unsigned copy reads a negative parameter's year field without sign bits, so
    // 2032 to 2063 come back.
    const auto v = static_cast<std::uint32_t>(value);
    const QDate date(2000 + int(v >> 26), int(v >> 22 & 0x0F), int(v >> 17 & 0x1F));
    const QTime time(int(v >> 12 & 0x1F), int(v >> 6 & 0x3F), int(v & 0x3F));
    // A field outside its calendar range, such as month 0 or 13, or 30 February, gives a null
    // QDateTime.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

std::uint8_t ClockWeekday(const QDate& date)
{
    return static_cast<std::uint8_t>(
        date.dayOfWeek()); // Qt counts Monday 1 ... Sunday 7, as the instrument does
}

// Every valid level lies within ±4095 tenths, so bit 12 tells a disabled level from an enabled one.
std::int32_t EncodeTempLimit(std::int32_t tenths, bool enabled)
{
    if (enabled)
        return tenths;
    // A disabled level moves away from zero: 50 becomes 4146, and -50 becomes -4146.
    return tenths >= 0 ? tenths + LimitOffMarker : tenths - LimitOffMarker;
}

std::int32_t EncodeHumiLimit(std::int32_t tenths, bool enabled)
{
    // Humidity levels only grow by the marker: 600 becomes 4696.
    return enabled ? tenths : tenths + LimitOffMarker;
}

std::int32_t DecodeTempLimit(std::int32_t raw)
{
    // In two's complement, -4146 has bit 12 clear and decodes to -50, while an enabled -50 has bit
    // 12 set and is returned as it is; 4146 has bit 12 set and gives 50.
    const bool marked = (raw & LimitOffMarker) != 0;
    if (raw >= 0 && marked)
        return raw - LimitOffMarker;
    if (raw < 0 && !marked)
        return raw + LimitOffMarker;
    return raw;
}

std::int32_t DecodeHumiLimit(std::int32_t raw)
{
    // Example: 4696 has bit 12 set and decodes to 600.
    return (raw & LimitOffMarker) != 0 ? raw - LimitOffMarker : raw;
}

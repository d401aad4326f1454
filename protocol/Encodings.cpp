#include "protocol/Encodings.h"

#include <array>
#include <limits>

const std::int32_t intervalSec[13] = {0, 1, 5, 10, 30, 60, 300, 900, 1800, 3600, 18000, 36000, 86400};

std::int32_t IntervalCodeSeconds(std::uint8_t code)
{
    const int index = code & 0x0F;
    if (index >= 13)
        return 0;
    const int multiplier = (code >> 4) == 0 ? 1 : (code >> 4);
    return intervalSec[index] * multiplier;
}

std::vector<std::int32_t> EncodeTextParams(const QByteArray& text8bit, int paramCount)
{
    if (paramCount <= 0)
        return {};
    QByteArray buffer(4 * paramCount, '\0');
    const qsizetype copied = std::min<qsizetype>(text8bit.size(), buffer.size());
    std::copy_n(text8bit.constData(), copied, buffer.data());

    std::vector<std::int32_t> values;
    values.reserve(paramCount);
    for (int k = 0; k < paramCount; ++k) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | static_cast<std::uint8_t>(buffer[4 * k + i]);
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
            if (c == '\0')
                return text;
            text.append(c);
        }
    }
    return text;
}

std::uint32_t PackIPv4(int a, int b, int c, int d)
{
    return std::uint32_t(a & 0xFF) << 24 | std::uint32_t(b & 0xFF) << 16 | std::uint32_t(c & 0xFF) << 8 |
           std::uint32_t(d & 0xFF);
}

std::array<QString, 4> SplitIpText(const QString& text)
{
    // Blanks and control characters around a part are allowed; a masked address field pads with blanks.
    auto trimmed = [](QStringView part) {
        qsizetype begin = 0, end = part.size();
        while (begin < end && part[begin].unicode() <= 32)
            ++begin;
        while (end > begin && part[end - 1].unicode() <= 32)
            --end;
        return part.mid(begin, end - begin).toString();
    };
    std::array<QString, 4> parts;
    QStringView rest(text);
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

std::optional<std::int64_t> ParseIpPart(const QString& part)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < part.size() && (part[i] == u'+' || part[i] == u'-')) {
        negative = part[i] == u'-';
        ++i;
    }
    if (i == part.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < part.size(); ++i) {
        const char16_t c = part[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > std::numeric_limits<std::int32_t>::max() + std::int64_t(1))
            return std::nullopt; // beyond a 32-bit integer: not a whole number for the instrument
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return value;
}

int CheckIpText(const QString& text)
{
    const auto parts = SplitIpText(text);
    std::array<std::int64_t, 4> numbers{};
    for (int i = 0; i < 4; ++i) {
        const auto number = ParseIpPart(parts[i]);
        if (!number)
            return 1;
        numbers[i] = *number;
    }
    for (std::int64_t n : numbers)
        if (n < 0 || n > 255)
            return 2;
    return 0;
}

PackedDateTime PackDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (!d.isValid() || !t.isValid())
        return {0, QStringLiteral("Дата и время не заданы")};
    if (d.year() < 2000 || d.year() > 2063)
        return {
            0, QStringLiteral("Год %1 не помещается в прибор: допустимы годы от 2000 до 2063").arg(d.year())};
    const std::uint32_t v = std::uint32_t(t.second()) | std::uint32_t(t.minute()) << 6 |
                            std::uint32_t(t.hour()) << 12 | std::uint32_t(d.day()) << 17 |
                            std::uint32_t(d.month()) << 22 | std::uint32_t(d.year() - 2000) << 26;
    return {static_cast<std::int32_t>(v), {}};
}

QDateTime UnpackDateTime(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    const QDate date(2000 + int(v >> 26), int(v >> 22 & 0x0F), int(v >> 17 & 0x1F));
    const QTime time(int(v >> 12 & 0x1F), int(v >> 6 & 0x3F), int(v & 0x3F));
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
    return tenths >= 0 ? tenths + LimitOffMarker : tenths - LimitOffMarker;
}

std::int32_t EncodeHumiLimit(std::int32_t tenths, bool enabled)
{
    return enabled ? tenths : tenths + LimitOffMarker;
}

std::int32_t DecodeTempLimit(std::int32_t raw)
{
    const bool marked = (raw & LimitOffMarker) != 0;
    if (raw >= 0 && marked)
        return raw - LimitOffMarker;
    if (raw < 0 && !marked)
        return raw + LimitOffMarker;
    return raw;
}

std::int32_t DecodeHumiLimit(std::int32_t raw)
{
    return (raw & LimitOffMarker) != 0 ? raw - LimitOffMarker : raw;
}

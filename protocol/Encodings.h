#pragma once
// How durations, texts, addresses, dates and disabled alarm levels travel in 32-bit parameters.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// intervalCode: low nibble indexes intervalSec, high nibble multiplies (0 counts as 1).
// Indexes 13 to 15 have no duration and count 0 seconds.
extern const std::int32_t intervalSec[13];
std::int32_t IntervalCodeSeconds(std::uint8_t code);

// TextParams: 4 characters (8-bit, CP1251) per parameter, first character in bits 24-31.
std::vector<std::int32_t> EncodeTextParams(const QByteArray& text8bit, int paramCount);
QByteArray DecodeTextParams(const std::vector<std::int32_t>& values); // ends at the first zero byte

// Packed IPv4: first number in bits 24-31.
std::uint32_t PackIPv4(int a, int b, int c, int d);
// The four parts of a dotted text: the first three end at a dot (a part without its dot stays empty and
// leaves the rest alone), the fourth is all that remains; each trimmed of blanks and control characters.
std::array<QString, 4> SplitIpText(const QString& text);
// A part as a whole decimal number (an optional sign, digits, within 32 bits); nullopt otherwise.
std::optional<std::int64_t> ParseIpPart(const QString& part);
// 0 valid, 1 a part is not a whole number (an empty part included), 2 a part is above 255 (or below 0).
int CheckIpText(const QString& text);

// PackedDateTime: seconds bits 0-5 ... year modulo 100 in bits 26-31, read back as 2000 + the field.
// Only the years 2000 to 2063 survive that; any other date (or no valid date) is refused with the
// reason, never wrapped into the field (1999 would come back as 2035).
struct PackedDateTime
{
    std::int32_t value = 0;
    QString error; // empty when value holds the date
    bool Ok() const { return error.isEmpty(); }
};
PackedDateTime PackDateTime(const QDateTime& dt);
QDateTime UnpackDateTime(std::int32_t value);

// Weekday of command 8: Monday 1 ... Sunday 7.
std::uint8_t ClockWeekday(const QDate& date);

// LimitOffMarker: a disabled alarm level moves 4096 away from its value.
constexpr std::int32_t LimitOffMarker = 4096;
std::int32_t EncodeTempLimit(std::int32_t tenths, bool enabled);
std::int32_t EncodeHumiLimit(std::int32_t tenths, bool enabled);
std::int32_t DecodeTempLimit(std::int32_t raw);
std::int32_t DecodeHumiLimit(std::int32_t raw);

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
// The dotted text of a packed address, each number without leading zeros: C0A80103 gives 192.168.1.3.
QString IpToText(std::uint32_t address);
// The four parts of a dotted text: the first three end at a dot (a part without its dot stays empty and
// leaves the rest alone), the fourth is all that remains; each trimmed of blanks and control characters.
std::array<QString, 4> SplitIpText(const QString& text);
// The four trimmed parts joined by dots, so always three dots: "10.0.1" gives "10.0..1".
QString NormalizeIpText(const QString& text);

enum IpTextCheck {
    IpValid = 0,
    IpNotANumber = 1,   // a part is not digits only (an empty one included), and not all four are empty
    IpPartTooLarge = 2, // all four are numbers, one of them above 255
    IpEmpty = 3,        // all four parts are empty: dots and blanks at most
};
// Every result but IpValid refuses the address.
int CheckIpText(const QString& text);
// The packed address of a valid text, 0 for any other.
std::uint32_t TextToIp(const QString& text);

// The server port as typed: digits with at most one decimal separator, the fraction dropped.
struct PortValue
{
    enum Check { Valid, Empty, NotANumber, OutOfRange };
    Check check = Empty;
    std::uint16_t port = 0; // Valid: 1 to 65535
};
PortValue ReadPortValue(const QString& text, QChar separator);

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

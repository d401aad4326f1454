/*
 * Parses level text on its decimal digits rather than through floating point. SplitNumber collects
 * the sign, the digits and the point's position, moved by any exponent. TextToTenths then builds
 * the integer from the digits up to the first one after the point, and ComparedWithHalf rounds the
 * rest half to even. The other functions turn tenths into display text and into the instrument's
 * encoding by kind, map hold list items to codes, and check the ranges and order of the four
 * levels.
 */
#include "configurator/Levels.h"

#include "platform/FormatSettings.h"
#include "protocol/Encodings.h"
#include "protocol/HidReport.h"

namespace {
// Far beyond every level (4095 tenths at most) and far within 64 bits.
constexpr std::int64_t TenthsClamp = 1'000'000'000'000;
// With at most four digits the exponent stays within 9999, far from overflowing an int.
constexpr int MaxExponentDigits = 4;

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The number's digits without its point, and how many of them stand before the point (negative or
// beyond the digits once an exponent has moved it).
struct DecimalDigits
{
    bool negative = false;
    QString digits;
    std::int64_t pointAt = 0;
};

std::optional<int> ParseExponent(QStringView text)
{
    qsizetype i = 0;
    const bool negative = i < text.size() && text[i] == QLatin1Char('-');
    // A lone sign is then refused because it leaves zero exponent digits.
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    const qsizetype digits = text.size() - i;
    if (digits == 0 || digits > MaxExponentDigits)
        return std::nullopt;
    int exponent = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        exponent = exponent * 10 + text[i].digitValue();
    }
    return negative ? -exponent : exponent;
}

std::optional<DecimalDigits> SplitNumber(QStringView text, QChar separator)
{
    // Blanks around the text are dropped before the sign is looked at, so " -5 " parses.
    text = text.trimmed();
    DecimalDigits number;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        number.negative = text[i++] == QLatin1Char('-');
    bool point = false;
    // Only the first separator counts; a second one ends the loop and then fails as a character
    // that is not an exponent mark.
    for (; i < text.size() && (IsDigit(text[i]) || (text[i] == separator && !point)); ++i) {
        if (text[i] == separator) {
            point = true;
            continue;
        }
        number.digits += text[i];
        if (!point)
            ++number.pointAt;
    }
    // A bare sign or a lone separator yields no digits and is refused.
    if (number.digits.isEmpty())
        return std::nullopt;
    // Whatever is left must be an exponent; since the blanks are already trimmed, "1 5" fails
    // here.
    if (i < text.size()) {
        if (text[i] != QLatin1Char('e') && text[i] != QLatin1Char('E'))
            return std::nullopt;
        const std::optional<int> exponent = ParseExponent(text.mid(i + 1));
        if (!exponent)
            return std::nullopt;
        // For example, "2,5E1" gives the digits 25 with pointAt 1, and the exponent moves it to 2:
        // the value 25.
        number.pointAt += *exponent;
    }
    return number;
}

// Whether the digits from `from` on, read as a fraction, are above (1), at (0) or below (-1) one half.
int ComparedWithHalf(const QString& digits, std::int64_t from)
{
    if (from < 0 || from >= digits.size())
        return -1; // nothing there, or only what lies below a hundredth
    const int first = digits[from].digitValue();
    if (first != 5)
        return first > 5 ? 1 : -1;
    for (qsizetype i = from + 1; i < digits.size(); ++i)
        if (digits[i] != QLatin1Char('0'))
            return 1;
    return 0;
}
} // namespace

// Each row holds one level's switch, value and hold parameter numbers, in LevelIndex order.
const std::array<LevelParams, LevelCount> levelParams = {{
    {parTLimitMaxOn, parTLimitMax, parTLimitMaxHold, LevelKind::Temperature},
    {parTLimitMinOn, parTLimitMin, parTLimitMinHold, LevelKind::Temperature},
    {parRHLimitMaxOn, parRHLimitMax, parRHLimitMaxHold, LevelKind::Humidity},
    {parRHLimitMinOn, parRHLimitMin, parRHLimitMinHold, LevelKind::Humidity},
}};

std::optional<std::int64_t> TextToTenths(QStringView text, QChar separator)
{
    const std::optional<DecimalDigits> number = SplitNumber(text, separator);
    if (!number)
        return std::nullopt;
    // The tenths are the digits up to the first after the point; the digits after them only round.
    const std::int64_t tenthsDigits = number->pointAt + 1;
    std::int64_t tenths = 0;
    for (std::int64_t d = 0; d < tenthsDigits; ++d) {
        // Digits past the end of the text count as zeros: "6E1" has the digit 6 with pointAt 2 and
        // builds 6, 60, 600.
        tenths = tenths * 10 + (d < number->digits.size() ? number->digits[d].digitValue() : 0);
        if (tenths == 0 && d >= number->digits.size())
            break; // nothing but zeros: however far the exponent moves the point, it stays 0
        // The check runs at every step, so the next multiplication by 10 stays far inside 64 bits.
        if (tenths > TenthsClamp)
            return number->negative ? -TenthsClamp : TenthsClamp;
    }
    const int rest = ComparedWithHalf(number->digits, tenthsDigits);
    // An exact half goes to the even neighbour: 0,25 gives 2 and 0,35 gives 4.
    if (rest > 0 || (rest == 0 && tenths % 2 != 0))
        ++tenths;
    return number->negative ? -tenths : tenths;
}

QString TenthsToText(std::int32_t tenths)
{
    char text[32];
    // FormatTenths fills the buffer, and its result is taken as the text's length.
    return QString::fromUtf8(text, FormatSettings::Current().FormatTenths(text, tenths));
}

QString NotAFloatText(const QString& text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

std::int32_t EncodeLevel(LevelKind kind, std::int32_t tenths, bool enabled)
{
    return kind == LevelKind::Temperature ? EncodeTempLimit(tenths, enabled)
                                          : EncodeHumiLimit(tenths, enabled);
}

std::int32_t DecodeLevel(LevelKind kind, std::int32_t raw)
{
    return kind == LevelKind::Temperature ? DecodeTempLimit(raw) : DecodeHumiLimit(raw);
}

int HoldItemForCode(std::int32_t code)
{
    switch (code) {
    case 0:
        return 0;
    // Codes 3, 4 and 5 are items 1, 2 and 3; codes 1, 2 and any other code have no item.
    case 3:
    case 4:
    case 5:
        return code - 2;
    default:
        return -1;
    }
}

std::int32_t HoldCodeToWrite(int item, std::int32_t codeRead)
{
    if (item < 0)
        return codeRead;
    // The inverse of HoldItemForCode: item k above 0 writes code k + 2.
    return item == 0 ? 0 : item + 2;
}

std::optional<QString> CheckLevels(const std::array<std::int64_t, LevelCount>& t)
{
    const QString temperature =
        QStringLiteral("Ошибка! Критический уровень для температуры задан не правильно");
    const QString humidity = QStringLiteral("Ошибка! Критический уровень для влажности задан не правильно");
    // Bounds in tenths: temperature -30,0 to 60,0 degrees, humidity 0 to 100,0 percent. A maximum
    // may reach the upper end and a minimum the lower end, never the other end.
    if (t[TempMax] <= -300 || t[TempMax] > 600)
        return temperature;
    if (t[TempMin] < -300 || t[TempMin] >= 600)
        return temperature;
    if (t[HumiMax] <= 0 || t[HumiMax] > 1000)
        return humidity;
    if (t[HumiMin] < 0 || t[HumiMin] >= 1000)
        return humidity;
    // The minimum must lie strictly below the maximum, so equal levels fail.
    if (t[TempMin] >= t[TempMax])
        return QStringLiteral("Ошибка! Критические уровни для температуры заданы не правильно");
    if (t[HumiMin] >= t[HumiMax])
        return QStringLiteral("Ошибка! Критические уровни для влажности заданы не правильно");
    return std::nullopt;
}

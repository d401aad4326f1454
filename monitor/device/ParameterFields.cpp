/*
 * Describes the instrument's calibration parameters and converts their edit texts to raw values
 * and back. One table lists every field in page order, and TempFields, HumiFields and PressFields
 * hand out consecutive slices of it. A second table holds the messages of the single-value read
 * and write buttons. RawToText and TextToRaw convert through each field's Scale() in the current
 * number format. The Check functions turn user text into a WriteCheck that holds either the
 * parameters to send or one error message, never both.
 */
#include "monitor/device/ParameterFields.h"
#include "platform/FormatSettings.h"
#include "protocol/HidReport.h"
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Titles name the quantity in messages of our own (a text that is no number).
const ParameterField fieldTable[] = {
    {"EditTempOffset", "Смещение для температуры", parTempOffset, KeyFilterKind::Signed,
     "ОШИБКА ! Смещение для температуры заданно не правильно"},
    {"EditTempSlope", "Усиление для температуры", parTempSlope, KeyFilterKind::Unsigned,
     "ОШИБКА ! Усиление для температуры заданно не правильно"},
    {"EditTempCoeffA1", "Коэффициент А для температуры", parTempCoeffA1, KeyFilterKind::Signed,
     "ОШИБКА ! Коэффициент А для температуры задан не правильно"},
    {"EditTempCoeffB1", "Коэффициент В для температуры", parTempCoeffB1, KeyFilterKind::Signed,
     "ОШИБКА ! Коэффициент В для температуры задан не правильно"},
    {"EditTempCoeffC1", "Коэффициент С для температуры", parTempCoeffC1, KeyFilterKind::Digits,
     "ОШИБКА ! Коэффициент С для температуры задан не правильно"},
    {"EditTempCoeffAlfa1", "Коэффициент Alfa для температуры", parTempCoeffAlfa1, KeyFilterKind::Digits,
     "ОШИБКА ! Коэффициент Alfa для температуры задан не правильно"},
    {"EditHumiOffset", "Смещение для влажности", parHumiOffset, KeyFilterKind::Signed,
     "ОШИБКА! Смещение для влажности задано неправильно"},
    {"EditHumiSlope", "Усиление для влажности", parHumiSlope, KeyFilterKind::Unsigned,
     "ОШИБКА! Усиление для влажности задано неправильно"},
    {"EditHumiCoeffA1", "Коэффициент A1 для влажности", parHumiCoeffA1, KeyFilterKind::Signed,
     "ОШИБКА! Коэффициент A1 для влажности задан неправильно"},
    {"EditHumiCoeffB1", "Коэффициент B1 для влажности", parHumiCoeffB1, KeyFilterKind::Signed,
     "ОШИБКА! Коэффициент B1 для влажности задан неправильно"},
    {"EditHumiCoeffC1", "Коэффициент C1 для влажности", parHumiCoeffC1, KeyFilterKind::Digits,
     "ОШИБКА! Коэффициент C1 для влажности задан неправильно"},
    {"EditHumiCoeffAlfa1", "Коэффициент Alfa1 для влажности", parHumiCoeffAlfa1, KeyFilterKind::Digits,
     "ОШИБКА! Коэффициент Alfa1 для влажности задан неправильно"},
    {"EditHumiCoeffA2", "Коэффициент A2 для влажности", parHumiCoeffA2, KeyFilterKind::None,
     "ОШИБКА! Коэффициент A2 для влажности задан неправильно"},
    {"EditHumiCoeffB2", "Коэффициент B2 для влажности", parHumiCoeffB2, KeyFilterKind::None,
     "ОШИБКА! Коэффициент B2 для влажности задан неправильно"},
    {"EditHumiCoeffC2", "Коэффициент C2 для влажности", parHumiCoeffC2, KeyFilterKind::None,
     "ОШИБКА! Коэффициент C2 для влажности задан неправильно"},
    {"EditHumiCoeffAlfa2", "Коэффициент Alfa2 для влажности", parHumiCoeffAlfa2, KeyFilterKind::None,
     "ОШИБКА! Коэффициент Alfa2 для влажности задан неправильно"},
    {"EditPressOffset", "Смещение для давления", parPressOffset, KeyFilterKind::Signed, nullptr},
    {"EditPressSlope", "Усиление для давления", parPressSlope, KeyFilterKind::Unsigned, nullptr},
};
// The page slices are taken by these counts in table order, so a new row must go into its page's
// place and raise its count; the assert fails the build when the counts do not add up to the table
// size.
constexpr std::size_t tempCount = 6;
constexpr std::size_t humiCount = 10;
constexpr std::size_t pressCount = 2;
static_assert(std::size(fieldTable) == tempCount + humiCount + pressCount);

// Each fieldName must also appear in fieldTable, since CheckSingleWrite dereferences the lookup
// without a null check.
const SingleValueButtons singleTable[] = {
    {"EditTempOffset", "Чтение смещения для температуры успешно выполнено",
     "Запись смещения для температуры успешно выполнена",
     "ОШИБКА! Смещение для температуры задано неправильно"},
    {"EditTempSlope", "Чтение усиления для температуры успешно выполнено",
     "Запись усиления для температуры успешно выполнена",
     "ОШИБКА! Усиление для температуры задано неправильно"},
    {"EditHumiOffset", "Чтение смещения для влажности успешно выполнено",
     "Запись смещения для влажности успешно выполнена", "ОШИБКА! Смещение для влажности задано неправильно"},
    {"EditHumiSlope", "Чтение усиления для влажности успешно выполнено",
     "Запись усиления для влажности успешно выполнена", "ОШИБКА! Усиление для влажности задано неправильно"},
    {"EditPressOffset", "Чтение смещения для давлениия успешно выполнено",
     "Запись смещения для давления успешно выполнена", "ОШИБКА! Смещение для давления заданно не правильно!"},
    {"EditPressSlope", "Чтение усиления для давлениия успешно выполнено",
     "Запись усиления для давления успешно выполнена", "ОШИБКА! Усиление для давления задано неправильно"},
};

// Far beyond every range, yet small enough to convert to 64 bits exactly.
constexpr double rawMagnitudeLimit = 1e15;

// Example: " 42 " gives 42 and "4.2" gives nothing. A twenty-digit whole number overflows
// toLongLong but still matches the pattern, so it becomes ±1e15 and is later refused by the range
// check rather than reported as no number.
std::optional<std::int64_t> IntegerTextToRaw(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok, 10);
    if (ok)
        return value;
    // A whole number too long for 64 bits is still a number, just out of every range.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    if (!wholeNumber.match(trimmed).hasMatch())
        return std::nullopt;
    const auto limit = static_cast<std::int64_t>(rawMagnitudeLimit);
    return trimmed.startsWith(QLatin1Char('-')) ? -limit : limit;
}

} // namespace

// The three spans cover the table back to back without overlap, so together they visit every field
// exactly once.
std::span<const ParameterField> TempFields()
{
    return {fieldTable, tempCount};
}
std::span<const ParameterField> HumiFields()
{
    return {fieldTable + tempCount, humiCount};
}
std::span<const ParameterField> PressFields()
{
    return {fieldTable + tempCount + humiCount, pressCount};
}

// Linear search by text content; returns nullptr for an unknown name.
const ParameterField* FieldNamed(std::string_view name)
{
    for (const ParameterField& field : fieldTable)
        if (name == field.name)
            return &field;
    return nullptr;
}

const SingleValueButtons* SingleValueFor(std::string_view fieldName)
{
    for (const SingleValueButtons& texts : singleTable)
        if (fieldName == texts.fieldName)
            return &texts;
    return nullptr;
}

ParameterDefaults DefaultParameterValues()
{
    ParameterDefaults d;
    d.raw = {0,    1, 1,    -3965, 1,    0, -3, 3000, 2,    995, 5000, -20468, 367, -159,
             1000, 8, -150, 50,    1700, 2, 90, -10,  7000, 2,   100,  0,      200, 1};
    d.tLimitMin = -295;
    d.tLimitMax = 557;
    d.rhLimitMin = 55;
    d.rhLimitMax = 992;
    return d;
}

// Integer-text fields show the raw number as it is; the others divide by the scale, e.g. raw 1234
// with a scale of 100 reads 12.34, written with the current decimal separator.
QString RawToText(const ParameterField& field, std::int32_t raw)
{
    const ParameterScale& scale = field.Scale();
    if (scale.integerText)
        return QString::number(raw);
    return FormatSettings::Current().FloatToStr(static_cast<double>(raw) / static_cast<double>(scale.scale));
}

// NaN is refused as not a number, while an infinity or a huge value clamps to ±1e15 and so fails
// every range. With a scale of 10, "0.25" gives 2.5, which rounds to 2.
std::optional<std::int64_t> TextToRaw(const ParameterField& field, QStringView text)
{
    const ParameterScale& scale = field.Scale();
    if (scale.integerText)
        return IntegerTextToRaw(text);
    const std::optional<double> quantity = FormatSettings::Current().TryStrToFloat(text.trimmed());
    if (!quantity || std::isnan(*quantity))
        return std::nullopt;
    // nearbyint follows the default rounding mode: halves go to the even neighbour. Beyond the
    // limit the value only has to stay out of every range, so it is clamped rather than converted.
    const double raw = std::clamp(std::nearbyint(*quantity * static_cast<double>(scale.scale)),
                                  -rawMagnitudeLimit, rawMagnitudeLimit);
    return static_cast<std::int64_t>(raw);
}

QString NotANumberMessage(const char* title)
{
    return QStringLiteral("ОШИБКА! %1: введено не число").arg(QString::fromUtf8(title));
}

QString NoReplyMessage(const QString& what)
{
    return QStringLiteral("ОШИБКА! Нет ответа от прибора (%1)").arg(what);
}

// Expects the field to carry a singleRange. The range check runs on the 64-bit value before the
// cast to 32 bits, so a clamped 1e15 never reaches the cast.
WriteCheck CheckSingleWrite(const SingleValueButtons& buttons, QStringView text)
{
    const ParameterField& field = *FieldNamed(buttons.fieldName);
    const std::optional<std::int64_t> raw = TextToRaw(field, text);
    if (!raw)
        return {{}, NotANumberMessage(field.title)};
    if (!field.Scale().singleRange->Contains(*raw))
        return {{}, QString::fromUtf8(buttons.refused)};
    return {{{field.param, static_cast<std::int32_t>(*raw)}}, {}};
}

// Parses every field before checking any range, so a text that is no number is reported even when
// an earlier field is out of range. Fields without a pageRange pass unchecked, and on failure no
// parameter is returned.
WriteCheck CheckPageWrite(std::span<const ParameterField> fields,
                          const std::function<QString(const ParameterField&)>& textOf)
{
    std::vector<std::int64_t> raws;
    for (const ParameterField& field : fields) {
        const std::optional<std::int64_t> raw = TextToRaw(field, textOf(field));
        if (!raw)
            return {{}, NotANumberMessage(field.title)};
        raws.push_back(*raw);
    }
    WriteCheck check;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::optional<RawRange>& range = fields[i].Scale().pageRange;
        if (range && !range->Contains(raws[i]))
            return {{}, QString::fromUtf8(fields[i].allMessage)};
        check.params.emplace_back(fields[i].param, static_cast<std::int32_t>(raws[i]));
    }
    return check;
}

// Parsed as a whole number only, so "12.0" counts as no number; an overlong number turns into
// ±1e15 and gets the range message.
WriteCheck CheckDeviceNumberWrite(QStringView text)
{
    const std::optional<std::int64_t> number = IntegerTextToRaw(text);
    if (!number)
        return {{}, NotANumberMessage("Номер прибора")};
    if (!DeviceNumberRange.Contains(*number))
        return {{}, QStringLiteral("ОШИБКА! Номер прибора должен быть от 0 до 65534")};
    return {{{parDeviceNumber, static_cast<std::int32_t>(*number)}}, {}};
}

// Example: 235 gives 23.5 in the current number format.
QString TenthsToText(std::int32_t tenths)
{
    return FormatSettings::Current().FloatToStr(static_cast<double>(tenths) / 10.0);
}

#include "monitor/device/ParameterFields.h"
#include "platform/FormatSettings.h"
#include "protocol/Encodings.h"
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Titles name the quantity in messages of our own (a text that is no number).
const ParameterField fieldTable[] = {
    {"EditTempOffset", "Смещение для температуры", 10, 100000, false, KeyFilterKind::Signed,
     RawRange{-2000000, 2000000}, "ОШИБКА ! Смещение для температуры заданно не правильно"},
    {"EditTempSlope", "Усиление для температуры", 9, 1000, false, KeyFilterKind::Unsigned, RawRange{1, 2000},
     "ОШИБКА ! Усиление для температуры заданно не правильно"},
    {"EditTempCoeffA1", "Коэффициент А для температуры", 5, 100, false, KeyFilterKind::Signed,
     RawRange{-300, 300}, "ОШИБКА ! Коэффициент А для температуры задан не правильно"},
    {"EditTempCoeffB1", "Коэффициент В для температуры", 6, 10000, false, KeyFilterKind::Signed,
     RawRange{-10000, 10000}, "ОШИБКА ! Коэффициент В для температуры задан не правильно"},
    {"EditTempCoeffC1", "Коэффициент С для температуры", 7, 100, false, KeyFilterKind::Digits,
     RawRange{-5000, 5000}, "ОШИБКА ! Коэффициент С для температуры задан не правильно"},
    {"EditTempCoeffAlfa1", "Коэффициент Alfa для температуры", 8, 1, true, KeyFilterKind::Digits,
     RawRange{1, 2}, "ОШИБКА ! Коэффициент Alfa для температуры задан не правильно"},
    {"EditHumiOffset", "Смещение для влажности", 25, 10000, false, KeyFilterKind::Signed,
     RawRange{-200000, 200000}, "ОШИБКА! Смещение для влажности задано неправильно"},
    {"EditHumiSlope", "Усиление для влажности", 24, 100, false, KeyFilterKind::Unsigned, RawRange{1, 200},
     "ОШИБКА! Усиление для влажности задано неправильно"},
    {"EditHumiCoeffA1", "Коэффициент A1 для влажности", 16, 100, false, KeyFilterKind::Signed,
     RawRange{-900, 900}, "ОШИБКА! Коэффициент A1 для влажности задан неправильно"},
    {"EditHumiCoeffB1", "Коэффициент B1 для влажности", 17, 10000, false, KeyFilterKind::Signed,
     RawRange{-10000, 10000}, "ОШИБКА! Коэффициент B1 для влажности задан неправильно"},
    {"EditHumiCoeffC1", "Коэффициент C1 для влажности", 18, 100, false, KeyFilterKind::Digits,
     RawRange{-8000, 8000}, "ОШИБКА! Коэффициент C1 для влажности задан неправильно"},
    {"EditHumiCoeffAlfa1", "Коэффициент Alfa1 для влажности", 19, 1, true, KeyFilterKind::Digits,
     RawRange{1, 2}, "ОШИБКА! Коэффициент Alfa1 для влажности задан неправильно"},
    {"EditHumiCoeffA2", "Коэффициент A2 для влажности", 20, 100, false, KeyFilterKind::None,
     RawRange{-300, 300}, "ОШИБКА! Коэффициент A2 для влажности задан неправильно"},
    {"EditHumiCoeffB2", "Коэффициент B2 для влажности", 21, 10000, false, KeyFilterKind::None,
     RawRange{-10000, 10000}, "ОШИБКА! Коэффициент B2 для влажности задан неправильно"},
    {"EditHumiCoeffC2", "Коэффициент C2 для влажности", 22, 100, false, KeyFilterKind::None,
     RawRange{-8000, 8000}, "ОШИБКА! Коэффициент C2 для влажности задан неправильно"},
    {"EditHumiCoeffAlfa2", "Коэффициент Alfa2 для влажности", 23, 1, true, KeyFilterKind::None,
     RawRange{1, 2}, "ОШИБКА! Коэффициент Alfa2 для влажности задан неправильно"},
    {"EditPressOffset", "Смещение для давления", 27, 1000, false, KeyFilterKind::Signed, std::nullopt,
     nullptr},
    {"EditPressSlope", "Усиление для давления", 26, 100, false, KeyFilterKind::Unsigned, std::nullopt,
     nullptr},
};
constexpr std::size_t tempCount = 6;
constexpr std::size_t humiCount = 10;
constexpr std::size_t pressCount = 2;
static_assert(std::size(fieldTable) == tempCount + humiCount + pressCount);

const SingleValueButtons singleTable[] = {
    {"EditTempOffset",
     {-1999999, 1999999},
     "Чтение смещения для температуры успешно выполнено",
     "Запись смещения для температуры успешно выполнена",
     "ОШИБКА! Смещение для температуры задано неправильно"},
    {"EditTempSlope",
     {1, 1999},
     "Чтение усиления для температуры успешно выполнено",
     "Запись усиления для температуры успешно выполнена",
     "ОШИБКА! Усиление для температуры задано неправильно"},
    {"EditHumiOffset",
     {-200000, 200000},
     "Чтение смещения для влажности успешно выполнено",
     "Запись смещения для влажности успешно выполнена",
     "ОШИБКА! Смещение для влажности задано неправильно"},
    {"EditHumiSlope",
     {0, 200},
     "Чтение усиления для влажности успешно выполнено",
     "Запись усиления для влажности успешно выполнена",
     "ОШИБКА! Усиление для влажности задано неправильно"},
    {"EditPressOffset",
     {-100000, 100000},
     "Чтение смещения для давлениия успешно выполнено",
     "Запись смещения для давления успешно выполнена",
     "ОШИБКА! Смещение для давления заданно не правильно!"},
    {"EditPressSlope",
     {0, 200},
     "Чтение усиления для давлениия успешно выполнено",
     "Запись усиления для давления успешно выполнена",
     "ОШИБКА! Усиление для давления задано неправильно"},
};

const char* const logIntervalItems[] = {"1 секунда", "5 секунд", "15 секунд", "30 секунд",
                                        "1 минута",  "5 минут",  "15 минут",  "30 минут",
                                        "1 час",     "5 часов",  "10 часа",   "24 часа"};
const std::int32_t logIntervalSeconds[] = {1, 5, 15, 30, 60, 300, 900, 1800, 3600, 18000, 36000, 86400};
static_assert(std::size(logIntervalItems) == std::size(logIntervalSeconds));

const char* const netIntervalItems[] = {"1 минута", "5 минут", "15 минут", "30 минут",
                                        "1 час",    "5 часов", "10 часа",  "24 часа"};
constexpr std::int32_t firstNetIntervalCode = 5;

// Far beyond every range, yet small enough to convert to 64 bits exactly.
constexpr double rawMagnitudeLimit = 1e15;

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

QString RawToText(const ParameterField& field, std::int32_t raw)
{
    if (field.integerText)
        return QString::number(raw);
    return FormatSettings::Current().FloatToStr(static_cast<double>(raw) / static_cast<double>(field.scale));
}

std::optional<std::int64_t> TextToRaw(const ParameterField& field, QStringView text)
{
    if (field.integerText)
        return IntegerTextToRaw(text);
    const std::optional<double> quantity = FormatSettings::Current().TryStrToFloat(text.trimmed());
    if (!quantity || std::isnan(*quantity))
        return std::nullopt;
    // nearbyint follows the default rounding mode: halves go to the even neighbour. Beyond the
    // limit the value only has to stay out of every range, so it is clamped rather than converted.
    const double raw = std::clamp(std::nearbyint(*quantity * static_cast<double>(field.scale)),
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

WriteCheck CheckSingleWrite(const SingleValueButtons& buttons, QStringView text)
{
    const ParameterField& field = *FieldNamed(buttons.fieldName);
    const std::optional<std::int64_t> raw = TextToRaw(field, text);
    if (!raw)
        return {{}, NotANumberMessage(field.title)};
    if (!buttons.range.Contains(*raw))
        return {{}, QString::fromUtf8(buttons.refused)};
    return {{{field.param, static_cast<std::int32_t>(*raw)}}, {}};
}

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
        if (fields[i].all && !fields[i].all->Contains(raws[i]))
            return {{}, QString::fromUtf8(fields[i].allMessage)};
        check.params.emplace_back(fields[i].param, static_cast<std::int32_t>(raws[i]));
    }
    return check;
}

WriteCheck CheckDeviceNumberWrite(QStringView text)
{
    const std::optional<std::int64_t> number = IntegerTextToRaw(text);
    if (!number)
        return {{}, NotANumberMessage("Номер прибора")};
    if (!RawRange{0, 65534}.Contains(*number))
        return {{}, QStringLiteral("ОШИБКА! Номер прибора должен быть от 0 до 65534")};
    return {{{0, static_cast<std::int32_t>(*number)}}, {}};
}

QString TenthsToText(std::int32_t tenths)
{
    return FormatSettings::Current().FloatToStr(static_cast<double>(tenths) / 10.0);
}

std::span<const char* const> LogIntervalItems()
{
    return logIntervalItems;
}
std::span<const char* const> NetIntervalItems()
{
    return netIntervalItems;
}

int LogIntervalItemForCode(std::int32_t code)
{
    if (code < 0 || code > 0xFF)
        return -1;
    const std::int32_t seconds = IntervalCodeSeconds(static_cast<std::uint8_t>(code));
    for (std::size_t i = 0; i < std::size(logIntervalSeconds); ++i)
        if (logIntervalSeconds[i] == seconds)
            return static_cast<int>(i);
    return -1;
}

int NetIntervalItemForCode(std::int32_t code)
{
    const std::int32_t item = code - firstNetIntervalCode;
    return item >= 0 && item < static_cast<std::int32_t>(std::size(netIntervalItems)) ? item : -1;
}

std::optional<std::int32_t> NetIntervalCodeForText(QStringView text)
{
    for (std::size_t i = 0; i < std::size(netIntervalItems); ++i)
        if (text == QString::fromUtf8(netIntervalItems[i]))
            return firstNetIntervalCode + static_cast<std::int32_t>(i);
    return std::nullopt;
}

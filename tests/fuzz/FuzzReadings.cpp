// The configurator's number fields as the user fills them: an alarm level read as tenths agrees with
// the decimal number its text stands for and shows back as the same tenths, and the RS-485 address
// and rate are taken exactly when they are whole numbers the instrument knows.
//
// Input: a choice of field and separator, then the field's text as UTF-16 units.
#include "FuzzSupport.h"

#include "configurator/Levels.h"
#include "configurator/RS485Settings.h"
#include "platform/FormatSettings.h"
#include "protocol/HidReport.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString Text(FuzzedDataProvider& in)
{
    QString text;
    for (int n = in.ConsumeIntegralInRange(0, 40); n > 0; --n)
        text += in.ConsumeBool() ? QChar(char16_t(in.PickValueInArray(
                                       {'0', '1', '4', '5', '9', '.', ',', '-', '+', 'e', 'E', ' ', '\t'})))
                                 : QChar(in.ConsumeIntegral<char16_t>());
    return text;
}

// What the C library makes of the same text: the reference for the decimal reading.
std::optional<double> ReferenceValue(const QString& text, QChar separator)
{
    QByteArray ascii;
    for (const QChar c : QStringView(text).trimmed()) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        ascii += c == separator ? '.' : char(c.unicode());
    }
    char* end = nullptr;
    // An exponent beyond the doubles gives an infinity: a huge number all the same.
    const double value = std::strtod(ascii.constData(), &end);
    if (ascii.isEmpty() || end != ascii.constData() + ascii.size() || std::isnan(value))
        return std::nullopt;
    return value;
}

void Level(const QString& text, QChar separator)
{
    const std::optional<std::int64_t> tenths = TextToTenths(text, separator);
    if (!tenths)
        return;
    const std::optional<double> reference = ReferenceValue(text, separator);
    Require(reference.has_value(), "a text read as tenths is a decimal number", text);
    if (std::fabs(*reference) < 1e9)
        Require(std::fabs(double(*tenths) - *reference * 10) <= 0.5 + 1e-6,
                "tenths are the number times ten, rounded to the nearest", text);
    else
        Require(std::llabs(*tenths) >= 1'000'000'000, "a huge number stays beyond every level", text);
    if (std::llabs(*tenths) <= 100'000'000) {
        const QString shown = TenthsToText(std::int32_t(*tenths));
        Require(TextToTenths(shown, separator) == tenths, "tenths shown read back as the same tenths",
                text + QStringLiteral(" -> ") + shown);
    }
}

// Digits only, blanks around, at most `max`: what the RS-485 window takes, read here through Qt's
// own number reading rather than the window's, so a fault in either shows.
std::optional<std::int64_t> WholeNumber(const QString& text, std::int64_t max)
{
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    bool fits = false;
    const qulonglong value = trimmed.toULongLong(&fits); // a number beyond 64 bits is beyond `max` too
    if (!fits || value > qulonglong(max))
        return std::nullopt;
    return std::int64_t(value);
}

void RS485(const QString& address, const QString& rate, int parityItem)
{
    RS485Fields fields;
    fields.address = address;
    fields.baudRate = rate;
    fields.parityItem = parityItem;
    const RS485Write write = PrepareRS485Write(fields, {});
    const std::optional<std::int64_t> addressValue = WholeNumber(address, 255);
    const std::optional<std::int64_t> rateValue = WholeNumber(rate, 57600);
    const bool rateKnown = rateValue && BaudRateItem(std::int32_t(*rateValue)).has_value();
    if (!addressValue) {
        Require(write.refusal == QStringLiteral("Ошибка! Сетевой адрес задан не корректно!") &&
                    write.params.empty(),
                "an address other than 0 to 255 is refused and nothing is sent", address);
        return;
    }
    if (!rateKnown) {
        Require(write.refusal == QStringLiteral("Ошибка! Скорость обмена задана не корректно!") &&
                    write.params.empty(),
                "a rate the instrument lacks is refused and nothing is sent", rate);
        return;
    }
    Require(!write.refusal && write.params.size() >= 3, "valid fields are written", address + ' ' + rate);
    Require(write.params[0] ==
                    std::pair<std::uint16_t, std::int32_t>{parRS485Addr, std::int32_t(*addressValue)} &&
                write.params[1] ==
                    std::pair<std::uint16_t, std::int32_t>{parRS485Baud, std::int32_t(*rateValue)},
            "the address and rate go out as the numbers typed", address + ' ' + rate);
    if (parityItem >= 0 && parityItem < 3)
        Require(write.params[2].first == parRS485Parity &&
                    ParityItem(write.params[2].second) == std::optional<int>(parityItem),
                "the chosen parity goes out as its code");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // The window reads with the separator the shown levels are written with.
    static int localeSet = -1; // none yet, then 1 for Russian and 0 for C
    if (const int russian = in.ConsumeBool(); russian != localeSet) {
        localeSet = russian;
        FormatSettings::Set(russian ? QLocale(QLocale::Russian, QLocale::Russia) : QLocale::c());
    }
    const QChar separator = FormatSettings::Current().DecimalSeparator();
    if (in.ConsumeBool()) {
        Level(Text(in), separator);
    } else {
        const int parityItem = in.ConsumeIntegralInRange(-1, 3);
        const QString address = Text(in);
        RS485(address, Text(in), parityItem);
    }
    return 0;
}

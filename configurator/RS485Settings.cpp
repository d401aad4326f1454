/*
 * Holds the RS-485 rate and parity lists and turns the window's fields into the writes one session
 * sends. The address and rate are parsed as plain decimals and the name is converted to the
 * instrument's bytes. The first check that fails sets the refusal text and returns with no params.
 * Otherwise params hold address, rate and parity, followed by the name's writes.
 */
#include "configurator/RS485Settings.h"

#include "configurator/InstrumentTexts.h"
#include "protocol/HidReport.h"
#include <array>

namespace {
// Rate i is the rate box's item i; the largest rate also caps the parsed rate.
constexpr std::array<std::int32_t, 6> baudRates = {2400, 4800, 9600, 19200, 38400, 57600};
// Parity item i stands for code i; ParityItem maps a code read back to its item, or to nullopt for
// a code outside the list.
constexpr std::array<std::int32_t, 3> parityCodes = {0, 1024, 1536};
constexpr int MaxAddress = 255;

// Digits only, blanks around allowed; a value beyond `max` gives nullopt.
std::optional<std::int32_t> ReadDecimal(const QString& text, std::int32_t max)
{
    const QStringView digits = QStringView(text).trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The bound is checked after each digit, so a long string stops early: with max 255, "256"
        // fails at its third digit, while "0007" gives 7.
        value = value * 10 + (c.unicode() - u'0');
        if (value > max)
            return std::nullopt;
    }
    return std::int32_t(value);
}

template <std::size_t N>
std::optional<int> IndexOf(const std::array<std::int32_t, N>& values, std::int32_t value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (values[i] == value)
            return int(i);
    return std::nullopt;
}
} // namespace

QStringList BaudRateItems()
{
    QStringList items;
    for (std::int32_t rate : baudRates)
        items << QString::number(rate);
    return items;
}

std::optional<int> BaudRateItem(std::int32_t rate)
{
    return IndexOf(baudRates, rate);
}

QStringList ParityItems()
{
    return {QStringLiteral("Нет"), QStringLiteral("Чет"), QStringLiteral("Нечет")};
}

std::optional<int> ParityItem(std::int32_t code)
{
    return IndexOf(parityCodes, code);
}

RS485Write PrepareRS485Write(const RS485Fields& fields, const RS485ReadBack& readBack)
{
    RS485Write write;
    const std::optional<std::int32_t> address = ReadDecimal(fields.address, MaxAddress);
    if (!address) {
        write.refusal = QStringLiteral("Ошибка! Сетевой адрес задан не корректно!");
        return write;
    }
    const std::optional<std::int32_t> rate = ReadDecimal(fields.baudRate, baudRates.back());
    // The parse caps the value at 57600, and BaudRateItem then refuses any value missing from the
    // list, such as 1200 or 10000.
    if (!rate || !BaudRateItem(*rate)) {
        write.refusal = QStringLiteral("Ошибка! Скорость обмена задана не корректно!");
        return write;
    }
    // A name the instrument cannot keep whole is refused rather than cut or turned into question marks.
    const std::optional<QByteArray> name = NameBytes(fields.deviceName);
    if (!name) {
        write.refusal = QString::fromUtf8(BadDeviceNameMessage);
        return write;
    }
    // The parity is the chosen item's code when the index is in range, else the code read back
    // from the instrument, else code 0.
    std::int32_t parity = parityCodes[0];
    if (fields.parityItem >= 0 && fields.parityItem < int(parityCodes.size()))
        parity = parityCodes[std::size_t(fields.parityItem)];
    else if (readBack.parity)
        parity = *readBack.parity;

    // params keep the order address, rate, parity, then the name's writes.
    write.params = {{parRS485Addr, *address}, {parRS485Baud, *rate}, {parRS485Parity, parity}};
    const ParamWrites nameWrites = NameWrites(parDeviceName, *name);
    write.params.insert(write.params.end(), nameWrites.begin(), nameWrites.end());
    return write;
}

/*
 * Converts instrument names between Unicode text and the eight 32-bit parameters that carry them,
 * through the Cyrillic code page and the protocol's text encodings. ReadName fetches the
 * parameters one at a time through the read member it is given.
 */
#include "configurator/InstrumentTexts.h"

#include "configurator/SettingsFrame.h"
#include "platform/Cp1251.h"
#include "protocol/Encodings.h"

QString NameFromParams(const std::vector<std::int32_t>& values)
{
    return Cp1251::ToUnicode(DecodeTextParams(values));
}

std::optional<QByteArray> NameBytes(const QString& name)
{
    // The instrument ends a name at its first zero byte: a NUL character would cut it there.
    std::optional<QByteArray> bytes = Cp1251::FromUnicodeExact(name);
    // For example, 33 bytes, a character the code page lacks, or an embedded zero each give
    // nullopt.
    if (!bytes || bytes->size() > NameMaxBytes || bytes->contains('\0'))
        return std::nullopt;
    return bytes;
}

ParamWrites NameWrites(std::uint16_t base, const QByteArray& bytes)
{
    ParamWrites writes;
    const std::vector<std::int32_t> values = EncodeTextParams(bytes, NameParamCount);
    // Value k goes to parameter base + k.
    for (std::size_t k = 0; k < values.size(); ++k)
        writes.emplace_back(std::uint16_t(base + k), values[k]);
    return writes;
}

std::optional<QString> ReadName(TSettingsForm& window, ParamRead read, std::uint16_t base)
{
    std::vector<std::int32_t> values;
    for (int k = 0; k < NameParamCount; ++k) {
        // The pause comes before every read, the first one included.
        window.DelayMs(1);
        const std::optional<std::int32_t> value = (window.*read)(std::uint16_t(base + k));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return NameFromParams(values);
}

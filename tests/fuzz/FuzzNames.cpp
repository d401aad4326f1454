// The instrument's names in their eight parameters (device name, network name, passphrase): a name
// the windows accept is written as eight parameters from its base on and reads back as typed, and a
// name read from any eight values can be written back unchanged.
//
// Input: a base, then either a name as UTF-16 units or eight parameter values.
#include "FuzzSupport.h"

#include "configurator/InstrumentTexts.h"
#include "platform/Cp1251.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

std::vector<std::int32_t> Values(const ParamWrites& writes, std::uint16_t base)
{
    Require(writes.size() == std::size_t(NameParamCount), "a name is written as eight parameters");
    std::vector<std::int32_t> values;
    for (std::size_t k = 0; k < writes.size(); ++k) {
        Require(writes[k].first == std::uint16_t(base + k),
                "a name's parameters follow each other from its base");
        values.push_back(writes[k].second);
    }
    return values;
}

void Typed(const QString& name, std::uint16_t base)
{
    const std::optional<QByteArray> bytes = NameBytes(name);
    const std::optional<QByteArray> exact = Cp1251::FromUnicodeExact(name);
    Require(bytes.has_value() == (exact && exact->size() <= NameMaxBytes && !name.contains(QChar(0))),
            "a name is taken exactly when the code page holds it in 32 bytes without a NUL", name);
    if (!bytes)
        return;
    Require(NameFromParams(Values(NameWrites(base, *bytes), base)) == name,
            "an accepted name reads back as typed", name);
}

void Read(const std::vector<std::int32_t>& values, std::uint16_t base)
{
    const QString name = NameFromParams(values);
    const std::optional<QByteArray> bytes = NameBytes(name);
    Require(bytes.has_value(), "a name read from the instrument can be written back", name);
    Require(NameFromParams(Values(NameWrites(base, *bytes), base)) == name,
            "a name read and written back reads the same", name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::uint16_t base = in.PickValueInArray<std::uint16_t>({63, 71, 79, 65528});
    if (in.ConsumeBool()) {
        std::vector<std::int32_t> values(NameParamCount);
        for (auto& v : values)
            v = in.ConsumeIntegral<std::int32_t>();
        Read(values, base);
        return 0;
    }
    QString name;
    for (int n = in.ConsumeIntegralInRange(0, 40); n > 0; --n)
        name += in.ConsumeBool() ? QChar(char16_t(in.ConsumeIntegralInRange(0x0410, 0x044F)))
                                 : QChar(in.ConsumeIntegral<char16_t>());
    Typed(name, base);
    return 0;
}

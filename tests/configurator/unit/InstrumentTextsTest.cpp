// The names the windows write into eight parameters: taken only when the instrument keeps them as typed.
#include "configurator/InstrumentTexts.h"
#include "protocol/HidReport.h"

#include <gtest/gtest.h>

namespace {

// Checks that NameBytes accepts a name only when it survives the trip to the instrument and back.
// An accepted text is split by NameWrites into parameter writes starting at parDeviceName, and
// NameFromParams must rebuild the same text from the written values alone. The cases cover
// Cyrillic, 32 and 33 single-byte characters, a character outside the code page, and a NUL inside
// or at the start.
struct NameCase
{
    const char* name;
    QString text;
    bool taken;
};

class NameBytesTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(NameBytesTest, TakenOnlyWhenItReadsBackAsTyped)
{
    const NameCase& c = GetParam();
    const std::optional<QByteArray> bytes = NameBytes(c.text);
    ASSERT_EQ(bytes.has_value(), c.taken);
    if (!c.taken)
        return;
    std::vector<std::int32_t> values;
    // The parameter numbers are dropped, and only the values feed the rebuild.
    for (const auto& [number, value] : NameWrites(parDeviceName, *bytes))
        values.push_back(value);
    EXPECT_EQ(NameFromParams(values), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameBytesTest,
    ::testing::Values(NameCase{"Cyrillic", QStringLiteral("Склад №3"), true},
                      NameCase{"ThirtyTwoBytes", QString(32, QLatin1Char('A')), true},
                      NameCase{"ThirtyThreeBytes", QString(33, QLatin1Char('A')), false},
                      NameCase{"OutsideTheCodePage", QStringLiteral("Склад 日"), false},
                      NameCase{"NulInside", QStringLiteral("Склад") + QChar(0) + QStringLiteral("3"), false},
                      NameCase{"NulFirst", QString(QChar(0)) + QStringLiteral("Склад"), false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

} // namespace

// The alarm levels' numbers: exact decimal text both ways, the stored form of a level that is off,
// hold codes, and the checks before a write.
#include "configurator/Levels.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

// Checks the alarm-level arithmetic, done in whole tenths. TextToTenths reads decimal text with a
// given separator, rounding half to even and clamping, and TenthsToText writes back the shortest
// text. EncodeLevel gives the stored form of a level that is on or off, and DecodeLevel must
// recover the tenths from either form. Hold codes map to list items and back, and CheckLevels
// returns the first refusal for a set of four levels.
struct TenthsCase
{
    const char* name;
    const char* text;
    std::optional<std::int64_t> tenths;
};

class LevelsTextToTenths : public testing::TestWithParam<TenthsCase>
{
};

TEST_P(LevelsTextToTenths, Converts)
{
    EXPECT_EQ(TextToTenths(QString::fromUtf8(GetParam().text), QLatin1Char(',')), GetParam().tenths);
}

// Rounding works on the exact digits: "0,25" is 2.5 tenths and goes to the even 2, "0,75" goes to
// 8, and "0,2500001" lies past the half, so it gives 3. An exponent shifts the point, so "555e-1"
// is 55.5, which is 555 tenths. A value too large clamps to 1'000'000'000'000 tenths, one too
// small becomes 0, and a point where the comma is expected is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelsTextToTenths,
    testing::Values(TenthsCase{"whole", "60", 600}, TenthsCase{"three_tenths", "0,3", 3},
                    TenthsCase{"negative", "-29,5", -295}, TenthsCase{"below_half_rounds_down", "60,04", 600},
                    TenthsCase{"above_half_rounds_up", "60,06", 601},
                    TenthsCase{"half_to_even_down", "0,25", 2}, TenthsCase{"half_to_even_up", "0,75", 8},
                    TenthsCase{"half_with_more_digits_rounds_up", "0,2500001", 3},
                    TenthsCase{"negative_half_to_even", "-0,35", -4}, TenthsCase{"plus_sign", "+5", 50},
                    TenthsCase{"blanks_around", " 12,5 ", 125}, TenthsCase{"separator_first", ",5", 5},
                    TenthsCase{"separator_last", "7,", 70}, TenthsCase{"exponent", "6E1", 600},
                    TenthsCase{"negative_exponent", "555e-1", 555},
                    TenthsCase{"zero_with_huge_exponent", "0E9999", 0},
                    TenthsCase{"huge_clamped", "99999999999999999999", 1'000'000'000'000},
                    TenthsCase{"tiny", "1E-9999", 0}, TenthsCase{"empty", "", std::nullopt},
                    TenthsCase{"point_instead_of_comma", "60.5", std::nullopt},
                    TenthsCase{"two_separators", "1,2,3", std::nullopt},
                    TenthsCase{"sign_alone", "-", std::nullopt}, TenthsCase{"letters", "12a", std::nullopt},
                    TenthsCase{"exponent_without_digits", "5E", std::nullopt},
                    TenthsCase{"blank_inside", "1 2", std::nullopt}),
    [](const testing::TestParamInfo<TenthsCase>& info) { return std::string(info.param.name); });

TEST(Levels, TenthsToTextIsTheShortestText)
{
    // The texts expected below use a comma, which this locale supplies through FormatSettings.
    FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(TenthsToText(600), QStringLiteral("60"));
    EXPECT_EQ(TenthsToText(-295), QStringLiteral("-29,5"));
    EXPECT_EQ(TenthsToText(-5), QStringLiteral("-0,5"));
    EXPECT_EQ(TenthsToText(3), QStringLiteral("0,3"));
    EXPECT_EQ(TenthsToText(0), QStringLiteral("0"));
}

TEST(Levels, LevelsOffCarryTheMarkerBothWays)
{
    // A level that is off is moved 4096 away from zero: 555 becomes 4651, -295 becomes -4391 and
    // humidity 0 becomes 4096. A level that is on is stored as it is.
    EXPECT_EQ(EncodeLevel(LevelKind::Temperature, 555, false), 4651);
    EXPECT_EQ(EncodeLevel(LevelKind::Temperature, -295, false), -4391);
    EXPECT_EQ(EncodeLevel(LevelKind::Temperature, 557, true), 557);
    EXPECT_EQ(EncodeLevel(LevelKind::Humidity, 0, false), 4096);
    // The values -1, 0 and 1 check that the sign and zero survive both states.
    for (std::int32_t tenths : {-300, -1, 0, 1, 600})
        for (bool on : {false, true})
            EXPECT_EQ(DecodeLevel(LevelKind::Temperature, EncodeLevel(LevelKind::Temperature, tenths, on)),
                      tenths)
                << tenths << (on ? " on" : " off");
    for (std::int32_t tenths : {0, 1, 999, 1000})
        for (bool on : {false, true})
            EXPECT_EQ(DecodeLevel(LevelKind::Humidity, EncodeLevel(LevelKind::Humidity, tenths, on)), tenths)
                << tenths << (on ? " on" : " off");
}

TEST(Levels, HoldCodesAndItems)
{
    // Codes 0, 3, 4 and 5 are items 0 to 3, while codes 1, 6 and -1 have no item, shown as -1.
    const std::pair<std::int32_t, int> itemsByCode[] = {{0, 0},  {3, 1},  {4, 2},  {5, 3},
                                                        {1, -1}, {6, -1}, {-1, -1}};
    for (const auto& [code, item] : itemsByCode) {
        EXPECT_EQ(HoldItemForCode(code), item) << "code " << code;
        if (item >= 0) {
            // For a chosen item the code read, here 9, is ignored.
            EXPECT_EQ(HoldCodeToWrite(item, 9), code) << "item " << item;
        }
    }
    // With no item chosen, the code read goes back unchanged.
    EXPECT_EQ(HoldCodeToWrite(-1, 6), 6);
}

struct CheckCase
{
    const char* name;
    std::array<std::int64_t, LevelCount> tenths; // TU, TD, RU, RD
    const char* message;                         // nullptr: accepted
};

class LevelsChecks : public testing::TestWithParam<CheckCase>
{
};

TEST_P(LevelsChecks, FirstFailingCheck)
{
    // CheckLevels yields nothing when it accepts the levels.
    const std::optional<QString> refused = CheckLevels(GetParam().tenths);
    if (GetParam().message)
        EXPECT_EQ(refused, QString::fromUtf8(GetParam().message));
    else
        EXPECT_EQ(refused, std::nullopt);
}

const char* const temperature = "Ошибка! Критический уровень для температуры задан не правильно";
const char* const humidity = "Ошибка! Критический уровень для влажности задан не правильно";
const char* const temperatureOrder = "Ошибка! Критические уровни для температуры заданы не правильно";
const char* const humidityOrder = "Ошибка! Критические уровни для влажности заданы не правильно";

// From the cases: TU must lie above -300 and at most 600, TD from -300 up to but not including
// 600, RU from 1 to 1000, and RD from 0 up to but not including 1000. Temperature is checked
// before humidity, and both range checks come before the order checks, which need each minimum
// strictly below its maximum.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelsChecks,
    testing::Values(CheckCase{"defaults", {600, -300, 1000, 0}, nullptr},
                    CheckCase{"narrowest", {-299, -300, 1, 0}, nullptr},
                    CheckCase{"max_at_lower_bound", {-300, -300, 1000, 0}, temperature},
                    CheckCase{"max_above_60", {601, -300, 1000, 0}, temperature},
                    CheckCase{"min_below_minus_30", {600, -301, 1000, 0}, temperature},
                    CheckCase{"min_at_60", {600, 600, 1000, 0}, temperature},
                    CheckCase{"humidity_max_0", {600, -300, 0, 0}, humidity},
                    CheckCase{"humidity_max_above_100", {600, -300, 1001, 0}, humidity},
                    CheckCase{"humidity_min_negative", {600, -300, 1000, -1}, humidity},
                    CheckCase{"humidity_min_100", {600, -300, 1000, 1000}, humidity},
                    CheckCase{"temperature_range_before_humidity", {601, -300, 0, 0}, temperature},
                    CheckCase{"temperature_min_equals_max", {500, 500, 1000, 0}, temperatureOrder},
                    CheckCase{"humidity_min_above_max", {600, -300, 500, 501}, humidityOrder},
                    CheckCase{"ranges_before_order", {500, 500, 1000, 1000}, humidity},
                    CheckCase{"clamped_huge", {1'000'000'000'000, -300, 1000, 0}, temperature}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

} // namespace

/*
 * Checks that CellNumbers gives the same result as FormatSettings::TryStrToFloat for each text, in
 * both a Russian and an English locale. The expectation is the strict parse narrowed to float, or
 * no value when the strict parse refuses the text. The cases cover both separators, signs, long
 * digit runs, malformed text, dates, a header and values beyond double and float range.
 */
#include "monitor/core/CellNumbers.h"

#include <gtest/gtest.h>

namespace {
// One text to parse; its name becomes the test name.
struct CellCase
{
    const char* name;
    const char* text;
};

class CellNumbersTest : public testing::TestWithParam<CellCase>
{
};

// The fast reading of the tables' plain decimals must agree, to the bit, with the strict parse
// that every other text goes through, in a locale with either separator.
TEST_P(CellNumbersTest, AgreesWithTheStrictParse)
{
    // Russian uses a comma and English a point as the decimal separator, so each text is tried
    // against both.
    for (const QLocale& locale : {QLocale(QLocale::Russian, QLocale::Russia), QLocale(QLocale::English)}) {
        const FormatSettings format(locale);
        const std::optional<double> strict = format.TryStrToFloat(std::string_view(GetParam().text));
        // The expected value comes from the strict parse rather than a fixed number, so "23.5"
        // passes in either locale whether or not it is accepted, as long as both parsers agree.
        const std::optional<float> expected = strict ? std::optional<float>(float(*strict)) : std::nullopt;
        EXPECT_EQ(CellNumbers(format)(GetParam().text), expected) << locale.name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CellNumbersTest,
    testing::Values(
        CellCase{"whole", "23"}, CellCase{"comma_tenths", "23,5"}, CellCase{"point_tenths", "23.5"},
        CellCase{"negative", "-5,5"}, CellCase{"negative_point", "-0.1"}, CellCase{"zero", "0"},
        CellCase{"minus_zero", "-0"}, CellCase{"pressure_mmhg", "759,8"},
        CellCase{"not_exact_in_binary", "0,3"}, CellCase{"fifteen_digits", "123456789012,345"},
        CellCase{"seventeen_digits", "12345678901234567"},
        CellCase{"long_fraction", "0.12345678901234567890123"}, CellCase{"trailing_separator", "5,"},
        CellCase{"leading_separator", ",5"}, CellCase{"empty", ""}, CellCase{"minus_only", "-"},
        CellCase{"separator_only", ","}, CellCase{"plus_sign", "+3"}, CellCase{"exponent", "1E3"},
        CellCase{"blank_inside", "1 0"}, CellCase{"leading_blank", " 1"}, CellCase{"two_separators", "1,2,3"},
        CellCase{"letters", "12abc"}, CellCase{"date", "15.03.2024"}, CellCase{"time", "12:30:00"},
        CellCase{"header", "Давление, кПа"}, CellCase{"out_of_range", "1e999"},
        CellCase{"float_overflow", "1e39"}, CellCase{"infinity_word", "inf"}),
    [](const testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });
} // namespace

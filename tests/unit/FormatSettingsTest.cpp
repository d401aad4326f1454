/*
 * Tests FormatSettings, which writes and reads numbers, dates and times with a locale's decimal
 * separator and patterns. The general form keeps up to 15 significant digits and switches to an
 * "E" exponent below 0.0001 or at 16 integer digits; the fixed form rounds to a precision and
 * falls back to an exponent when the integer part is too long. The fast tenths writer is checked
 * against the general form over a whole range, the compiled date and time patterns against
 * QLocale::toString, and parsing against the locale's separator. Expected texts are written with
 * the Russian comma and reused for English by swapping it for '.'.
 */
#include "platform/FormatSettings.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

std::string General(const FormatSettings& f, double value)
{
    // FormatGeneral writes into the caller's buffer and returns the number of characters, from
    // which the string is built.
    char text[32];
    return std::string(text, std::size_t(f.FormatGeneral(text, value)));
}

std::string Fixed(const FormatSettings& f, double value, int precision, int digits)
{
    char text[32];
    return std::string(text, std::size_t(f.FormatFixed(text, value, precision, digits)));
}

std::string WithSeparator(std::string text, char separator)
{
    // No expected text holds a comma other than the decimal separator, so swapping every comma
    // gives the English text.
    for (char& c : text)
        if (c == ',')
            c = separator;
    return text;
}

struct GeneralCase
{
    const char* name;
    double value;
    const char* ru; // the English text is the same with "." as separator
};

class FormatGeneralTest : public testing::TestWithParam<GeneralCase>
{
};

TEST_P(FormatGeneralTest, MatchesTheOldFloatToStrInBothLocales)
{
    // The same value must come out of both locales differing only in its separator.
    const GeneralCase& c = GetParam();
    EXPECT_EQ(General(FormatSettings(QLocale(QLocale::Russian, QLocale::Russia)), c.value), c.ru);
    EXPECT_EQ(General(FormatSettings(QLocale(QLocale::English, QLocale::UnitedStates)), c.value),
              WithSeparator(c.ru, '.'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatGeneralTest,
    testing::Values(GeneralCase{"whole", 23.0, "23"}, GeneralCase{"tenths", 23.5, "23,5"},
                    GeneralCase{"negative", -5.5, "-5,5"}, GeneralCase{"below_one", 0.1, "0,1"},
                    GeneralCase{"negative_zero", -0.0, "0"},
                    GeneralCase{"binary_noise_hidden_by_15_digits", 0.1 + 0.2, "0,3"},
                    GeneralCase{"third", 1.0 / 3.0, "0,333333333333333"},
                    GeneralCase{"rounded_last_digit", 2.0 / 3.0, "0,666666666666667"},
                    GeneralCase{"smallest_plain", 0.0001, "0,0001"},
                    GeneralCase{"small_goes_exponent", 0.00001, "1E-5"},
                    GeneralCase{"small_with_mantissa", -0.000015, "-1,5E-5"},
                    GeneralCase{"fifteen_integer_digits", 123456789012345.0, "123456789012345"},
                    GeneralCase{"sixteen_integer_digits", 1234567890123456.0, "1,23456789012346E15"},
                    GeneralCase{"rounding_adds_a_digit", 999999999999999.9, "1E15"},
                    GeneralCase{"large", 1e20, "1E20"}, GeneralCase{"large_with_mantissa", 1.5e20, "1,5E20"},
                    GeneralCase{"tiny", 1e-300, "1E-300"}),
    [](const testing::TestParamInfo<GeneralCase>& info) { return std::string(info.param.name); });

TEST(FormatGeneral, NonFiniteValuesHaveTexts)
{
    // Non-finite values are fixed uppercase words that do not depend on the locale.
    FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(General(ru, std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(General(ru, std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(General(ru, -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatTenths, AgreesWithTheGeneralFormOverEveryLogValue)
{
    // The load writes its tenths through the short cut; it must never differ from the general form.
    for (const QLocale& locale : {QLocale(QLocale::Russian, QLocale::Russia), QLocale(QLocale::English)}) {
        FormatSettings f(locale);
        // Every integer from -32768 to 65535 covers both the signed and the unsigned 16-bit range;
        // ASSERT stops at the first mismatch.
        for (int tenths = -32768; tenths <= 65535; ++tenths) {
            char fast[32];
            std::string quick(fast, std::size_t(f.FormatTenths(fast, tenths)));
            ASSERT_EQ(quick, General(f, tenths / 10.0)) << tenths;
        }
    }
}

struct FixedCase
{
    const char* name;
    double value;
    // precision counts significant digits and digits counts the digits written after the
    // separator.
    int precision;
    int digits;
    const char* ru;
};

class FormatFixedTest : public testing::TestWithParam<FixedCase>
{
};

TEST_P(FormatFixedTest, MatchesTheOldFixedFormatInBothLocales)
{
    const FixedCase& c = GetParam();
    EXPECT_EQ(
        Fixed(FormatSettings(QLocale(QLocale::Russian, QLocale::Russia)), c.value, c.precision, c.digits),
        c.ru);
    EXPECT_EQ(Fixed(FormatSettings(QLocale(QLocale::English, QLocale::UnitedStates)), c.value, c.precision,
                    c.digits),
              WithSeparator(c.ru, '.'));
}

// 6553.5 rounded to 4 significant digits is 6554 and is then written with one decimal, 6554,0;
// 99.95 rounds up to 100,0; 1.15 is stored just below 1.15 and gives 1,1. About 49155 needs 5
// integer digits, more than precision 4, so it becomes 4,916E+004 with a signed three-digit
// exponent; 9999.96 rounds to 10000 and goes the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedTest,
    testing::Values(FixedCase{"pressure_kpa", 101.3, 4, 1, "101,3"},
                    FixedCase{"pressure_mmhg", 1013 / 10.0 * 7.50062, 4, 1, "759,8"},
                    FixedCase{"whole_gets_its_decimal", 23.0, 4, 1, "23,0"},
                    FixedCase{"precision_rounds_the_tenth_away", 6553.5, 4, 1, "6554,0"},
                    FixedCase{"carry_adds_an_integer_digit", 99.95, 4, 1, "100,0"},
                    FixedCase{"digits_round_half_up", 0.05, 4, 1, "0,1"},
                    FixedCase{"binary_value_below_the_half", 1.15, 4, 1, "1,1"},
                    FixedCase{"rounds_to_zero", 0.04, 4, 1, "0,0"},
                    FixedCase{"negative_rounding_to_zero_has_no_sign", -0.01, 4, 1, "0,0"},
                    FixedCase{"negative", -3276.8, 4, 1, "-3277,0"},
                    FixedCase{"more_digits_than_precision", 1.5, 4, 3, "1,500"},
                    FixedCase{"no_decimals", 2.5, 4, 0, "3"},
                    FixedCase{"too_many_integer_digits", 6553.5 * 7.50062, 4, 1, "4,916E+004"},
                    FixedCase{"carry_into_exponent_form", 9999.96, 4, 1, "1,000E+004"}),
    [](const testing::TestParamInfo<FixedCase>& info) { return std::string(info.param.name); });

TEST(FormatPatterns, RussianDateAndTime)
{
    FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    // The Russian patterns use two-digit day and month with a four-digit year, and a 24-hour clock
    // with leading zeros.
    EXPECT_EQ(ru.ShortDateFormat(), "dd.MM.yyyy");
    EXPECT_EQ(ru.LongTimeFormat(), "HH:mm:ss");
    EXPECT_EQ(ru.DecimalSeparator(), QChar(u','));
    EXPECT_EQ(ru.DateToStr(QDate(2024, 2, 29)), "29.02.2024");
    EXPECT_EQ(ru.TimeToStr(QTime(9, 5, 3)), "09:05:03");
}

TEST(FormatPatterns, TwelveHourClockAndShortYear)
{
    FormatSettings en(QLocale(QLocale::English, QLocale::UnitedStates));
    // The American short date drops leading zeros and has a two-digit year; hour 0 is written as
    // 12 AM.
    EXPECT_EQ(en.DateToStr(QDate(2024, 2, 9)), "2/9/24");
    EXPECT_EQ(en.TimeToStr(QTime(0, 0, 0)), "12:00:00 AM");
    EXPECT_EQ(en.TimeToStr(QTime(12, 30, 0)), "12:30:00 PM");
    EXPECT_EQ(en.TimeToStr(QTime(13, 5, 9)), "1:05:09 PM");
}

TEST(FormatPatterns, YearsAtTheEndsOfTheIntegerRangeAreWrittenWhole)
{
    const FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    const auto date = [&ru](int year) {
        char text[32];
        return std::string(text, std::size_t(ru.FormatDate(text, year, 1, 1)));
    };
    // The most negative int is written whole with its sign, so the year writer does not negate a
    // value that cannot be negated.
    EXPECT_EQ(date(std::numeric_limits<int>::min()), "01.01.-2147483648");
    EXPECT_EQ(date(std::numeric_limits<int>::max()), "01.01.2147483647");
}

class FormatPatternLocaleTest : public testing::TestWithParam<const char*>
{
};

TEST_P(FormatPatternLocaleTest, FastFormsAgreeWithQt)
{
    // The compiled patterns must write what Qt writes for the same pattern, names and quotes included.
    QLocale locale(QString::fromLatin1(GetParam()));
    FormatSettings f(locale);
    for (QDate date : {QDate(1999, 12, 31), QDate(2000, 1, 1), QDate(2024, 2, 29), QDate(2074, 9, 15)})
        EXPECT_EQ(f.DateToStr(date), locale.toString(date, f.ShortDateFormat()))
            << date.toString().toStdString();
    for (QTime time : {QTime(0, 0, 0), QTime(7, 8, 9), QTime(12, 0, 1), QTime(23, 59, 59)})
        EXPECT_EQ(f.TimeToStr(time), locale.toString(time, f.LongTimeFormat()))
            << time.toString().toStdString();
    // A 't' would be a time zone, which the long time pattern must never hold.
    EXPECT_FALSE(f.LongTimeFormat().contains(u't'));
}

INSTANTIATE_TEST_SUITE_P(Locales, FormatPatternLocaleTest,
                         testing::Values("ru_RU", "en_US", "de_DE", "en_GB", "C", "ja_JP"));

TEST(FormatPatterns, TimeZoneAndItsBracketsAreDropped)
{
    // Digits stay ASCII whatever the locale's own digits are, so only the pattern is compared here.
    EXPECT_EQ(FormatSettings(QLocale(QStringLiteral("fa_IR"))).LongTimeFormat(), "H:mm:ss");
    // de_DE has no zone in its pattern, so its pattern comes back unchanged.
    EXPECT_EQ(FormatSettings(QLocale(QStringLiteral("de_DE"))).LongTimeFormat(), "HH:mm:ss");
}

struct ParseCase
{
    const char* name;
    const char* text;
    // std::nullopt means the text is refused in that locale.
    std::optional<double> ru;
    std::optional<double> en;
};

class FormatParseTest : public testing::TestWithParam<ParseCase>
{
};

TEST_P(FormatParseTest, AcceptsOnlyTheSystemSeparator)
{
    const ParseCase& c = GetParam();
    // Russian goes through the string_view overload and English through the QString one, so both
    // overloads are covered.
    EXPECT_EQ(
        FormatSettings(QLocale(QLocale::Russian, QLocale::Russia)).TryStrToFloat(std::string_view(c.text)),
        c.ru);
    EXPECT_EQ(FormatSettings(QLocale(QLocale::English)).TryStrToFloat(QString::fromUtf8(c.text)), c.en);
}

// The other locale's separator is refused; a separator with digits on one side only is accepted.
// Blanks, trailing letters, an empty exponent, "inf", hexadecimal and the overflowing 1e999 are
// all refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatParseTest,
    testing::Values(ParseCase{"comma", "23,5", 23.5, std::nullopt},
                    ParseCase{"point", "23.5", std::nullopt, 23.5}, ParseCase{"whole", "-12", -12.0, -12.0},
                    ParseCase{"plus_sign", "+3", 3.0, 3.0}, ParseCase{"exponent", "1E3", 1000.0, 1000.0},
                    ParseCase{"negative_exponent", "25e-1", 2.5, 2.5},
                    ParseCase{"trailing_separator", "5,", 5.0, std::nullopt},
                    ParseCase{"leading_separator", ",5", 0.5, std::nullopt},
                    ParseCase{"empty", "", std::nullopt, std::nullopt},
                    ParseCase{"separator_only", ",", std::nullopt, std::nullopt},
                    ParseCase{"leading_blank", " 1", std::nullopt, std::nullopt},
                    ParseCase{"trailing_blank", "1 ", std::nullopt, std::nullopt},
                    ParseCase{"two_separators", "1,2,3", std::nullopt, std::nullopt},
                    ParseCase{"letters", "12abc", std::nullopt, std::nullopt},
                    ParseCase{"exponent_without_digits", "1e", std::nullopt, std::nullopt},
                    ParseCase{"out_of_range", "1e999", std::nullopt, std::nullopt},
                    ParseCase{"infinity_word", "inf", std::nullopt, std::nullopt},
                    ParseCase{"hexadecimal", "0x10", std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(FormatParse, GeneralTextReadsBackToTheValue)
{
    FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    for (double value : {23.5, -0.1, 0.333333333333333, 1e20, 0.00001, 6553.5})
        EXPECT_DOUBLE_EQ(*ru.TryStrToFloat(ru.FloatToStr(value)), value);
}

TEST(FormatCurrent, SetReplacesTheFormatsInPlace)
{
    // Current returns one object that Set rewrites in place, so a reference taken earlier sees the
    // new separator; the test sets Russian again last.
    const FormatSettings& current = FormatSettings::Current();
    FormatSettings::Set(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(current.DecimalSeparator(), QChar(u'.'));
    FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(current.DecimalSeparator(), QChar(u','));
}

TEST(FormatCurrent, ForcedSeparatorWritesAndReadsWithIt)
{
    // WithDecimalSeparator returns a copy whose separator is used both for writing and for
    // reading; 101.25 at precision 4 with one decimal gives 101,3.
    FormatSettings comma = FormatSettings(QLocale(QLocale::English)).WithDecimalSeparator(u',');
    EXPECT_EQ(comma.FloatToStrF(101.25, 4, 1), "101,3");
    EXPECT_EQ(comma.TryStrToFloat(QStringLiteral("759,8")), 759.8);
}

} // namespace

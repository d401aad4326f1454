/*
 * Tests the Cp1251 conversions against Qt strings: every byte value survives a round trip, known
 * text matches its bytes, and each character missing from the page becomes one question mark. The
 * exact variant returns nullopt instead of substituting, and IsValidUtf8 is checked on well-formed
 * and malformed sequences.
 */
#include "platform/Cp1251.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Cp1251Conversion, EveryByteSurvivesTheTripThroughText)
{
    // All 256 byte values in order; getting them back after decoding and encoding shows that no
    // two bytes decode to the same character.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(Cp1251::FromUnicode(Cp1251::ToUnicode(all)), all);
}

TEST(Cp1251Conversion, KnownCharacters)
{
    const QString text = QStringLiteral("Температура, °C №1 Ёё €");
    // The literal is split so that a hex escape does not swallow the hex digit that follows it,
    // such as the C or the 1.
    const QByteArray bytes("\xD2\xE5\xEC\xEF\xE5\xF0\xE0\xF2\xF3\xF0\xE0, \xB0"
                           "C \xB9"
                           "1 \xA8\xB8 \x88");
    EXPECT_EQ(Cp1251::FromUnicode(text), bytes);
    EXPECT_EQ(Cp1251::ToUnicode(bytes), text);
}

TEST(Cp1251Conversion, CharactersOutsideThePageBecomeOneQuestionMarkEach)
{
    // The second input is one four-byte UTF-8 character, held as two UTF-16 units in QString, yet
    // it yields a single question mark.
    EXPECT_EQ(Cp1251::FromUnicode(QStringLiteral("a日b")), QByteArray("a?b"));
    EXPECT_EQ(Cp1251::FromUnicode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
}

// Texts the instrument keeps must not turn into question marks on the way: the exact conversion says so.
TEST(Cp1251Conversion, ExactConversionRefusesCharactersOutsideThePage)
{
    // A question mark already in the text is kept; only characters outside the page turn the
    // result into nullopt.
    EXPECT_EQ(Cp1251::FromUnicodeExact(QStringLiteral("Склад №2?")), QByteArray("\xD1\xEA\xEB\xE0\xE4 \xB9"
                                                                                "2?"));
    EXPECT_EQ(Cp1251::FromUnicodeExact(QStringLiteral("a日b")), std::nullopt);
    EXPECT_EQ(Cp1251::FromUnicodeExact(QString::fromUtf8("x\xF0\x9F\x98\x80")), std::nullopt);
    // Empty input gives an empty array, not nullopt.
    EXPECT_EQ(Cp1251::FromUnicodeExact(QString()), QByteArray());
}

struct Utf8Case
{
    const char* name;
    QByteArray bytes;
    bool valid;
};

class Cp1251Utf8Test : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Cp1251Utf8Test, RecognisesWellFormedUtf8)
{
    EXPECT_EQ(Cp1251::IsValidUtf8(GetParam().bytes), GetParam().valid);
}

// Overlong forms, a surrogate, a code point above the Unicode range, a sequence cut off at the end
// and a stray continuation byte are all rejected. The NUL row is valid and must be built with an
// explicit length of 3 so the byte after it is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cp1251Utf8Test,
    testing::Values(
        Utf8Case{"empty", QByteArray(), true}, Utf8Case{"ascii", "tMax=100", true},
        Utf8Case{"cyrillic", "\xD0\x94\xD0\xB0", true}, Utf8Case{"four_byte", "\xF0\x9F\x98\x80", true},
        Utf8Case{"nul_byte", QByteArray("a\0b", 3), true}, Utf8Case{"cp1251_cyrillic", "\xC4\xE0\xE2", false},
        Utf8Case{"overlong_slash", "\xC0\xAF", false}, Utf8Case{"overlong_three_byte", "\xE0\x80\xAF", false},
        Utf8Case{"surrogate", "\xED\xA0\x80", false}, Utf8Case{"above_unicode", "\xF4\x90\x80\x80", false},
        Utf8Case{"truncated_at_end", "ok\xD0", false}, Utf8Case{"lone_continuation", "\x80", false}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

} // namespace

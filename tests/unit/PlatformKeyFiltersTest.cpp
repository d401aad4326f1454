/*
 * Table-driven tests for the key filters, each of which decides, for one typed character, whether
 * it passes, is dropped or is replaced. Each table row names a case, gives the field's text and
 * the typed key, and gives the Decision expected. The first table calls the four number filters
 * directly through Decide. The IP table adds a caret position. The selection table goes through
 * KeyFilters::Decide with a Field holding a selected range. The last table checks a length limit.
 * Each PrintTo overload and each naming lambda use the case's name, so a failure shows which row
 * broke, and the names must be unique identifiers.
 */
#include "platform/KeyFilters.h"

#include <gtest/gtest.h>

using KeyFilters::Decision;

namespace {
// Chooses which of the four filter functions Decide calls; Digits looks only at the typed key and
// ignores both text and separator.
enum class Which { Digits, Unsigned, Decimal, Signed };

// One row of the first table: the text already in the field, the typed key, the decimal separator
// the field wants and the Decision expected back.
struct FilterCase
{
    const char* name;
    Which filter;
    const char* text;
    QChar typed;
    // The separator that a typed point or comma is turned into and that counts as already present;
    // the table uses both comma and point here.
    QChar separator;
    Decision expected;
};

// Sends one case to its filter function; the three decimal filters get the whole text so they can
// see a minus or separator already typed.
Decision Decide(const FilterCase& c)
{
    // The table holds narrow literals, so the text is turned into a QString once here for the
    // three filters that need it.
    const QString text = QString::fromUtf8(c.text);
    switch (c.filter) {
    case Which::Digits:
        return KeyFilters::DigitsKeyFilter(c.typed);
    case Which::Unsigned:
        return KeyFilters::UnsignedDecimalKeyFilter(text, c.typed, c.separator);
    case Which::Decimal:
        return KeyFilters::DecimalKeyFilter(text, c.typed, c.separator);
    case Which::Signed:
        return KeyFilters::SignedDecimalKeyFilter(text, c.typed, c.separator);
    }
    // Reached only for a Which value outside the four listed, and then gives a default-constructed
    // Decision that matches no row's expectation.
    return {};
}

// gtest finds this overload by argument lookup and prints just the case name instead of the
// struct's raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

// Shared by all rows: comma is the usual separator and point the alternative one.
const QChar comma(u',');
const QChar point(u'.');
// Built once so every row can compare both kind and replacement against the same plain pass and
// drop.
const Decision pass = Decision::Passed();
const Decision drop = Decision::Dropped();

class PlatformKeyFilters : public testing::TestWithParam<FilterCase>
{
};

// Both kind and replacement are compared, so a ReplacedBy row also fails if the right kind comes
// back with the wrong separator.
TEST_P(PlatformKeyFilters, Decides)
{
    const Decision got = Decide(GetParam());
    EXPECT_EQ(got.kind, GetParam().expected.kind);
    EXPECT_EQ(got.replacement, GetParam().expected.replacement);
}

// Worked rows: "unsigned_second_separator_dropped" has "88,8", which already holds the comma
// separator, so a typed point is dropped. In "unsigned_other_point_in_text_does_not_count" the
// text "8.8" holds a point, but with comma as separator that point does not count, so a typed
// comma is still replaced by comma. In the signed rows, a minus passes on "" and on "12" but not
// on "-1".
INSTANTIATE_TEST_SUITE_P(
    Table, PlatformKeyFilters,
    testing::Values(
        FilterCase{"digits_pass_digit", Which::Digits, "12", u'7', comma, pass},
        FilterCase{"digits_pass_backspace", Which::Digits, "12", KeyFilters::backspace, comma, pass},
        FilterCase{"digits_drop_point", Which::Digits, "12", u'.', comma, drop},
        FilterCase{"digits_drop_minus", Which::Digits, "", u'-', comma, drop},
        FilterCase{"digits_drop_cyrillic", Which::Digits, "", u'ж', comma, drop},
        FilterCase{"unsigned_point_becomes_comma", Which::Unsigned, "8888", u'.', comma,
                   Decision::ReplacedBy(comma)},
        FilterCase{"unsigned_comma_becomes_point", Which::Unsigned, "8888", u',', point,
                   Decision::ReplacedBy(point)},
        FilterCase{"unsigned_second_separator_dropped", Which::Unsigned, "88,8", u'.', comma, drop},
        FilterCase{"unsigned_second_comma_dropped", Which::Unsigned, "88,8", u',', comma, drop},
        FilterCase{"unsigned_other_point_in_text_does_not_count", Which::Unsigned, "8.8", u',', comma,
                   Decision::ReplacedBy(comma)},
        FilterCase{"unsigned_minus_dropped", Which::Unsigned, "", u'-', comma, drop},
        FilterCase{"unsigned_letter_dropped", Which::Unsigned, "1", u'e', comma, drop},
        FilterCase{"unsigned_backspace_after_separator", Which::Unsigned, "1,", KeyFilters::backspace, comma,
                   pass},
        FilterCase{"decimal_minus_dropped", Which::Decimal, "", u'-', comma, drop},
        FilterCase{"decimal_point_becomes_separator", Which::Decimal, "19", u'.', comma,
                   Decision::ReplacedBy(comma)},
        FilterCase{"signed_first_minus_passes", Which::Signed, "", u'-', comma, pass},
        FilterCase{"signed_minus_after_digits_passes", Which::Signed, "12", u'-', comma, pass},
        FilterCase{"signed_second_minus_dropped", Which::Signed, "-1", u'-', comma, drop},
        FilterCase{"signed_separator_once", Which::Signed, "-1,5", u'.', comma, drop},
        FilterCase{"signed_point_becomes_separator", Which::Signed, "-1", u'.', comma,
                   Decision::ReplacedBy(comma)},
        FilterCase{"signed_plus_dropped", Which::Signed, "", u'+', comma, drop}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// One IP row: only the kind is checked, since no IP decision in this table carries a replacement.
struct IpCase
{
    const char* name;
    const char* text;
    // A negative caret is turned into the text length by the test below.
    int caret; // -1: at the end
    QChar typed;
    Decision::Kind expected;
};

void PrintTo(const IpCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlatformIpKeyFilter : public testing::TestWithParam<IpCase>
{
};

TEST_P(PlatformIpKeyFilter, Decides)
{
    const QString text = QString::fromUtf8(GetParam().text);
    const int caret = GetParam().caret < 0 ? static_cast<int>(text.size()) : GetParam().caret;
    EXPECT_EQ(KeyFilters::IpKeyFilter(text, caret, GetParam().typed).kind, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlatformIpKeyFilter,
    testing::Values(IpCase{"letter_dropped", "1", -1, u'a', Decision::Drop},
                    IpCase{"comma_dropped", "1", -1, u',', Decision::Drop},
                    IpCase{"backspace_passes_in_full_address", "255.255.255.255", -1, KeyFilters::backspace,
                           Decision::Pass},
                    IpCase{"third_digit_of_a_part", "19", -1, u'2', Decision::Pass},
                    IpCase{"fourth_digit_gets_automatic_dot", "192", -1, u'1', Decision::AppendDotThenPass},
                    IpCase{"automatic_dot_whatever_the_caret", "192", 0, u'5', Decision::AppendDotThenPass},
                    IpCase{"dot_in_empty_field", "", -1, u'.', Decision::Pass},
                    IpCase{"dot_after_dot", "1.", -1, u'.', Decision::Pass},
                    IpCase{"fourth_dot_dropped", "1.2.3.", -1, u'.', Decision::Drop},
                    IpCase{"complete_address_caret_at_end", "192.168.1.100", -1, u'1', Decision::Drop},
                    IpCase{"complete_address_dot_at_end", "192.168.1.100", -1, u'.', Decision::Drop},
                    IpCase{"complete_address_edit_inside", "10.1.1.123", 2, u'4', Decision::Pass},
                    IpCase{"fifteen_characters_even_from_start", "255.255.255.255", 0, u'1', Decision::Drop},
                    IpCase{"overlong_last_part_dropped", "1.1.1.1234", 2, u'1', Decision::Drop},
                    IpCase{"dot_after_overlong_part_dropped", "1234", -1, u'.', Decision::Drop},
                    IpCase{"dot_after_a_full_part", "192", -1, u'.', Decision::Pass},
                    IpCase{"fourth_part_takes_its_third_digit", "192.168.1.10", -1, u'0', Decision::Pass},
                    // Only the last part and the dots count, not the part where the caret stands.
                    IpCase{"caret_in_a_full_part_judged_by_the_last", "192.168.1", 1, u'5', Decision::Pass},
                    IpCase{"dot_in_complete_address_edit_inside", "10.1.1.123", 2, u'.', Decision::Pass}),
    [](const testing::TestParamInfo<IpCase>& info) { return std::string(info.param.name); });

// A typed character replaces the selection: every filter judges it against what is left of the text.
struct SelectionCase
{
    // A selection row: the text, the selected range replaced by the key, and the filter chosen by
    // its Filter value rather than by calling it directly.
    const char* name;
    KeyFilters::Filter filter;
    const char* text;
    // Start and length of the selection; a length of 0 is a bare caret at the start position.
    int selectionStart;
    int selectionLength;
    QChar typed;
    Decision expected;
};

void PrintTo(const SelectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlatformKeyFilterOverASelection : public testing::TestWithParam<SelectionCase>
{
};

TEST_P(PlatformKeyFilterOverASelection, Decides)
{
    const SelectionCase& c = GetParam();
    // The Field bundles the text with the selection, so Decide can judge the key against the text
    // with the selection taken out.
    const KeyFilters::Field field{QString::fromUtf8(c.text), c.selectionStart, c.selectionLength};
    // Comma is the separator for every selection row.
    const Decision got = KeyFilters::Decide(c.filter, field, c.typed, comma);
    EXPECT_EQ(got.kind, c.expected.kind);
    EXPECT_EQ(got.replacement, c.expected.replacement);
}

using KeyFilters::Filter;
// ReplacedBy(comma) is built once because most decimal rows over a selection expect it.
const Decision toComma = Decision::ReplacedBy(comma);
// Built with an empty replacement, since the test compares the replacement as well as the kind.
const Decision automaticDot{Decision::AppendDotThenPass, {}};

// Worked rows: "-29,5" with 0,1 selected leaves "29,5", so a typed minus passes; with 1,2 selected
// it leaves "-,5", where the minus is kept, so a second one is dropped. In
// "ip_automatic_dot_after_what_is_left", selecting 3,3 of "192.16" leaves "192", so a digit there
// gets the automatic dot.
INSTANTIATE_TEST_SUITE_P(
    Table, PlatformKeyFilterOverASelection,
    testing::Values(
        SelectionCase{"signed_minus_over_a_whole_negative_number", Filter::SignedDecimal, "-29,5", 0, 5, u'-',
                      pass},
        SelectionCase{"signed_minus_over_the_minus_sign", Filter::SignedDecimal, "-29,5", 0, 1, u'-', pass},
        SelectionCase{"signed_minus_beside_a_kept_minus", Filter::SignedDecimal, "-29,5", 1, 2, u'-', drop},
        SelectionCase{"signed_minus_with_a_caret_only", Filter::SignedDecimal, "-29,5", 0, 0, u'-', drop},
        SelectionCase{"signed_point_over_a_whole_number", Filter::SignedDecimal, "-29,5", 0, 5, u'.',
                      toComma},
        SelectionCase{"signed_point_over_the_separator", Filter::SignedDecimal, "-29,5", 3, 1, u'.', toComma},
        SelectionCase{"signed_point_beside_a_kept_separator", Filter::SignedDecimal, "-29,5", 0, 3, u'.',
                      drop},
        SelectionCase{"unsigned_point_over_the_separator", Filter::UnsignedDecimal, "8888,7", 4, 2, u'.',
                      toComma},
        SelectionCase{"unsigned_comma_beside_a_kept_separator", Filter::UnsignedDecimal, "88,8", 0, 2, u',',
                      drop},
        SelectionCase{"unsigned_minus_over_a_whole_field", Filter::UnsignedDecimal, "8888", 0, 4, u'-', drop},
        SelectionCase{"decimal_comma_over_a_whole_field", Filter::Decimal, "19,5", 0, 4, u',', toComma},
        SelectionCase{"digits_digit_over_a_whole_field", Filter::Digits, "123", 0, 3, u'4', pass},
        SelectionCase{"digits_letter_over_a_whole_field", Filter::Digits, "123", 0, 3, u'a', drop},
        SelectionCase{"ip_digit_over_a_full_address", Filter::Ip, "255.255.255.255", 0, 15, u'1', pass},
        SelectionCase{"ip_dot_over_a_full_address", Filter::Ip, "255.255.255.255", 0, 15, u'.', pass},
        SelectionCase{"ip_digit_over_the_last_part", Filter::Ip, "255.255.255.255", 12, 3, u'1', pass},
        SelectionCase{"ip_dot_over_a_dot_and_the_last_part", Filter::Ip, "192.168.1.100", 9, 4, u'.', pass},
        SelectionCase{"ip_digit_over_a_dot_joining_long_parts", Filter::Ip, "192.168.1.100", 9, 1, u'5',
                      drop},
        SelectionCase{"ip_dot_over_a_dot_of_a_short_address", Filter::Ip, "1.2.3.4", 3, 2, u'.', pass},
        SelectionCase{"ip_digit_over_a_middle_part", Filter::Ip, "192.168.1.100", 4, 3, u'2', pass},
        SelectionCase{"ip_digit_over_a_third_digit", Filter::Ip, "192", 2, 1, u'5', pass},
        SelectionCase{"ip_automatic_dot_after_what_is_left", Filter::Ip, "192.16", 3, 3, u'5', automaticDot},
        SelectionCase{"ip_caret_only_in_a_full_address", Filter::Ip, "255.255.255.255", 0, 0, u'1', drop},
        // Over a selection inside the text the key goes where the selection stood: the part it lands in
        // judges it, and the automatic dot is for typing at the end only.
        SelectionCase{"ip_digit_over_a_middle_part_of_three", Filter::Ip, "10.20.300", 3, 2, u'5', pass},
        SelectionCase{"ip_digit_over_the_first_part_of_three", Filter::Ip, "10.20.300", 0, 2, u'7', pass},
        SelectionCase{"ip_digit_over_one_digit_of_a_full_part", Filter::Ip, "255.255.255.255", 1, 1, u'1',
                      pass},
        SelectionCase{"ip_fourth_digit_in_the_part_it_lands_in", Filter::Ip, "10.200.3", 1, 3, u'5', drop},
        SelectionCase{"ip_digit_over_a_dot_joining_into_a_long_part", Filter::Ip, "10.20.300", 5, 1, u'5',
                      drop},
        SelectionCase{"ip_digit_over_a_selection_across_a_dot", Filter::Ip, "10.20.300", 3, 4, u'5', pass},
        SelectionCase{"ip_dot_over_a_selection_across_a_dot", Filter::Ip, "10.20.300", 1, 3, u'.', pass},
        SelectionCase{"ip_dot_over_a_dot_between_parts", Filter::Ip, "10.20.300", 2, 1, u'.', pass},
        SelectionCase{"ip_dot_that_would_make_a_fifth_part", Filter::Ip, "1.2.3.4", 2, 1, u'.', drop},
        SelectionCase{"ip_dot_leaving_a_long_part", Filter::Ip, "12345.6", 0, 1, u'.', drop},
        SelectionCase{"ip_letter_over_a_selection_inside", Filter::Ip, "10.20.300", 3, 2, u'a', drop},
        SelectionCase{"ip_backspace_over_a_selection_inside", Filter::Ip, "10.20.300", 3, 2,
                      KeyFilters::backspace, pass},
        SelectionCase{"ip_digit_over_a_selection_to_the_end", Filter::Ip, "10.20.300", 6, 3, u'5', pass},
        SelectionCase{"ip_automatic_dot_over_a_selection_to_the_end", Filter::Ip, "10.200.3", 6, 2, u'5',
                      automaticDot},
        SelectionCase{"ip_caret_only_inside_keeps_the_automatic_dot", Filter::Ip, "10.20.300", 3, 0, u'5',
                      automaticDot}),
    [](const testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// A length row: the current text, how many of its characters are selected and so replaced, and the
// expected kind.
struct LengthCase
{
    const char* name;
    const char* text;
    int selected;
    QChar typed;
    Decision::Kind expected;
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlatformMaxLengthKeyFilter : public testing::TestWithParam<LengthCase>
{
};

TEST_P(PlatformMaxLengthKeyFilter, Decides)
{
    const QString text = QString::fromUtf8(GetParam().text);
    // The limit is 3 in every row. For "123", one selected character lets a key pass, but none
    // selected drops it; backspace passes even at the limit.
    EXPECT_EQ(KeyFilters::MaxLengthKeyFilter(text, GetParam().selected, GetParam().typed, 3).kind,
              GetParam().expected);
}

// "over_the_limit_from_the_program" starts with five characters, as if set from code rather than
// typed, and still drops further keys.
INSTANTIATE_TEST_SUITE_P(
    Table, PlatformMaxLengthKeyFilter,
    testing::Values(LengthCase{"below_the_limit", "12", 0, u'3', Decision::Pass},
                    LengthCase{"at_the_limit", "123", 0, u'4', Decision::Drop},
                    LengthCase{"over_the_limit_from_the_program", "12345", 0, u'6', Decision::Drop},
                    LengthCase{"replacing_a_selection", "123", 1, u'4', Decision::Pass},
                    LengthCase{"backspace_at_the_limit", "123", 0, KeyFilters::backspace, Decision::Pass},
                    LengthCase{"any_character_counts", "ab", 0, u'ж', Decision::Pass}),
    [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });
} // namespace

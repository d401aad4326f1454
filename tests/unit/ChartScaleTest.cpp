/*
 * Checks the chart's axis helpers by their results. NiceStep lifts a smallest step to a 1, 2 or 5
 * times power-of-ten value. SaneRange makes any pair of limits into an ordered, finite, non-empty
 * range. LabelStep coarsens a requested increment until labels fit the axis. DecimalsFor gives the
 * digits a step needs, and AutoRange pads data extremes or falls back to a given range. Parameter
 * rows print by name, so each failure names its row.
 */
#include "platform/ChartPrivate.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace ChartDetail;

// One NiceStep row: atLeast is the argument, expected is the exact step it must return, and name
// becomes the test's suffix.
struct StepCase
{
    const char* name;
    double atLeast;
    double expected;
};

// gtest prints a parameter through this overload; printing the name alone keeps failure output
// readable instead of a dump of the struct's bytes.
void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChartNiceStep : public testing::TestWithParam<StepCase>
{
};

TEST_P(ChartNiceStep, IsOneTwoOrFiveTimesAPowerOfTen)
{
    // EXPECT_DOUBLE_EQ tolerates a few ULPs, so a computed 0.1 or 0.2 still matches the literal.
    EXPECT_DOUBLE_EQ(NiceStep(GetParam().atLeast), GetParam().expected);
}

// The empty prefix leaves each test named by its row. 0.13 passes 0.1 and lands on the next value
// of the sequence, 0.2; 1234 passes 1000 and lands on 2000. Zero, negative and NaN minimums must
// all give step 1, never 0 or NaN.
INSTANTIATE_TEST_SUITE_P(, ChartNiceStep,
                         testing::Values(StepCase{"exact_tenth", 0.1, 0.1}, StepCase{"just_above_tenth", 0.13, 0.2},
                                         StepCase{"three", 3, 5}, StepCase{"seven", 7, 10},
                                         StepCase{"large", 1234, 2000}, StepCase{"zero", 0, 1},
                                         StepCase{"negative", -5, 1}, StepCase{"not_a_number", std::nan(""), 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RangeCase
{
    const char* name;
    double minimum;
    double maximum;
};

void PrintTo(const RangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChartSaneRange : public testing::TestWithParam<RangeCase>
{
};

// Hand-edited limits must still give an ordered, finite, non-empty range that holds both limits when they
// are numbers at all.
TEST_P(ChartSaneRange, IsOrderedFiniteAndNotEmpty)
{
    const RangeCase& c = GetParam();
    const Range range = SaneRange(c.minimum, c.maximum);
    EXPECT_TRUE(std::isfinite(range.low) && std::isfinite(range.high));
    EXPECT_LT(range.low, range.high);
    // Non-finite limits are left out of the containment check, because the range itself must stay
    // finite and could not hold them.
    for (double limit : {c.minimum, c.maximum}) {
        if (std::isfinite(limit)) {
            EXPECT_LE(range.low, limit);
            EXPECT_GE(range.high, limit);
        }
    }
}

// Equal limits must be widened, including at zero and at 1e300 where widening must not overflow to
// infinity. Reversed limits must come out ordered and still hold both 70 and 130.
INSTANTIATE_TEST_SUITE_P(, ChartSaneRange,
                         testing::Values(RangeCase{"usual", -30, 100}, RangeCase{"equal", 5, 5},
                                         RangeCase{"equal_zero", 0, 0}, RangeCase{"reversed", 130, 70},
                                         RangeCase{"huge_equal", 1e300, 1e300},
                                         RangeCase{"not_a_number", std::nan(""), 1},
                                         RangeCase{"infinite", -INFINITY, INFINITY}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChartLabelStep, KeepsLabelsApartAndNoFinerThanTheIncrement)
{
    // The main window asks for 0.1 over -30..100: on 400 pixels with 20-pixel labels that would overlap.
    const double step = LabelStep({-30, 100}, 0.1, 400, 20);
    // 130 units over 400 pixels is about 3.08 pixels per unit, so 20 pixels between labels need a
    // step of at least 20 * 130 / 400 = 6.5 units.
    EXPECT_GE(step * 400 / 130, 20.0);
    // A nice step is left unchanged by NiceStep, so this shows the result is already a 1-2-5
    // value.
    EXPECT_DOUBLE_EQ(step, NiceStep(step));
    // A tall axis over a narrow range honours the increment itself.
    EXPECT_DOUBLE_EQ(LabelStep({0, 1}, 0.1, 1000, 20), 0.1);
    // Digits after the point follow the step: 0.1 needs one, 0.05 two, 5 none.
    EXPECT_EQ(DecimalsFor(0.1), 1);
    EXPECT_EQ(DecimalsFor(0.05), 2);
    EXPECT_EQ(DecimalsFor(5), 0);
}

TEST(ChartAutoRange, AddsAMarginAndFallsBackWithoutData)
{
    // Data 10..20 must be padded on both sides, yet the width stays under 12, so the total margin
    // is below 2 units.
    const Range range = AutoRange(10, 20, {0, 1});
    EXPECT_LT(range.low, 10);
    EXPECT_GT(range.high, 20);
    EXPECT_LT(range.high - range.low, 12);
    // An infinite low with a minus-infinite high is how an empty data set reads; the fallback
    // 70..130 must come back unchanged.
    const Range empty = AutoRange(INFINITY, -INFINITY, {70, 130});
    EXPECT_DOUBLE_EQ(empty.low, 70);
    EXPECT_DOUBLE_EQ(empty.high, 130);
}

}  // namespace

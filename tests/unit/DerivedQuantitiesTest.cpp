/*
 * Checks ComputeDerived, which turns a pair of stored readings into absolute humidity and dew
 * point in tenths, each with a validity flag. It also checks the cell formatters and
 * DerivedQuantitiesCache. Table rows pin exact tenths at ordinary and boundary inputs, and a
 * strided sweep over the 16-bit input ranges requires every invalid result to read zero. The
 * formatters print through a FormatSettings locale, and the cache test compares each cached answer
 * with a fresh ComputeDerived call.
 */
#include "monitor/core/DerivedQuantities.h"
#include "platform/FormatSettings.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// t10 and rh10 go to ComputeDerived unchanged; the remaining fields are the exact tenths and flags
// it must return.
struct DerivedCase
{
    const char* name;
    int t10;
    int rh10;
    int ahTenths;
    bool ahValid;
    int dewTenths;
    bool dewValid;
};

class DerivedQuantitiesTest : public testing::TestWithParam<DerivedCase>
{
};

// Expected tenths worked out step by step with single-precision rounding where the formulas keep it.
TEST_P(DerivedQuantitiesTest, TenthsTruncatedTowardZero)
{
    const DerivedCase& c = GetParam();
    DerivedQuantities d = ComputeDerived(c.t10, c.rh10);
    // Values are compared even when a flag is false, so invalid rows also pin the value at zero.
    EXPECT_EQ(d.ahValid, c.ahValid);
    EXPECT_EQ(d.ahTenths, c.ahTenths);
    EXPECT_EQ(d.dewValid, c.dewValid);
    EXPECT_EQ(d.dewTenths, c.dewTenths);
}

// Absolute humidity reads 0 yet stays valid at -5 and at 601. It becomes invalid in the row where
// its value would pass 16 bits, rh10 65535 at 600. Dew point is invalid at zero humidity, at the
// formula's pole -2412, and where it would leave 16 bits; with rh10 1000, -32768 gives -32767,
// just inside.
INSTANTIATE_TEST_SUITE_P(
    Cases, DerivedQuantitiesTest,
    testing::Values(DerivedCase{"room", 200, 500, 86, true, 92, true},
                    DerivedCase{"humid_warm", 350, 900, 355, true, 331, true},
                    DerivedCase{"below_freezing_has_no_absolute_humidity", -5, 500, 0, true, -96, true},
                    DerivedCase{"zero_degrees_is_computed", 0, 1000, 49, true, 0, true},
                    DerivedCase{"sixty_degrees_is_computed", 600, 500, 628, true, 458, true},
                    DerivedCase{"above_sixty_has_no_absolute_humidity", 601, 500, 0, true, 458, true},
                    DerivedCase{"dew_point_exactly_minus_thirty", -300, 1000, 0, true, -300, true},
                    DerivedCase{"dew_point_a_hair_above_a_hundred", 1000, 1000, 0, true, 1000, true},
                    DerivedCase{"tiny_absolute_humidity", 0, 5, 0, true, -560, true},
                    DerivedCase{"no_humidity_no_dew_point", 200, 0, 0, true, 0, false},
                    DerivedCase{"absolute_humidity_beyond_16_bits", 600, 65535, 0, false, 1880, true},
                    DerivedCase{"temperature_at_the_pole_of_the_formula", -2412, 500, 0, true, 0, false},
                    DerivedCase{"dew_point_beyond_16_bits", -32768, 500, 0, true, 0, false},
                    DerivedCase{"dew_point_just_inside_16_bits", -32768, 1000, 0, true, -32767, true}),
    [](const testing::TestParamInfo<DerivedCase>& info) { return std::string(info.param.name); });

TEST(DerivedQuantitiesCells, InvalidValuesReadZero)
{
    // The Russian locale uses a comma as decimal separator, so 86 tenths prints as 8,6.
    FormatSettings ru(QLocale(QLocale::Russian, QLocale::Russia));
    char text[32];
    DerivedQuantities d = ComputeDerived(200, 500);
    // Each formatter writes into the buffer and returns the character count, which bounds the
    // string built from it.
    EXPECT_EQ(std::string(text, std::size_t(FormatAbsoluteHumidity(text, d, ru))), "8,6");
    EXPECT_EQ(std::string(text, std::size_t(FormatDewPoint(text, d, ru))), "9,2");
    DerivedQuantities broken = ComputeDerived(600, 65535);
    // An invalid value prints as a bare 0 with no decimal part.
    EXPECT_EQ(std::string(text, std::size_t(FormatAbsoluteHumidity(text, broken, ru))), "0");
    DerivedQuantities dry = ComputeDerived(200, 0);
    EXPECT_EQ(std::string(text, std::size_t(FormatDewPoint(text, dry, ru))), "0");
}

TEST(DerivedQuantitiesSweep, EveryStoredValueGivesADefinedResult)
{
    // Corrupt records can carry anything; none may reach an undefined conversion (UBSan watches).
    for (int t10 = -32768; t10 <= 32767; t10 += 97)
        for (int rh10 = 0; rh10 <= 65535; rh10 += 1021) {
            DerivedQuantities d = ComputeDerived(t10, rh10);
            if (!d.ahValid) {
                // ASSERT stops at the first bad pair instead of reporting thousands.
                ASSERT_EQ(d.ahTenths, 0);
            }
            if (!d.dewValid) {
                ASSERT_EQ(d.dewTenths, 0);
            }
        }
}

} // namespace

// Pairs that share a slot of the cache, asked for in turns and again: each keeps its own result.
TEST(DerivedQuantitiesCacheTest, EveryPairGetsItsOwnResult)
{
    DerivedQuantitiesCache cache;
    // The second pass repeats every pair after the whole first pass, so a slot that another pair
    // reused in between must not return that pair's result.
    for (int pass = 0; pass < 2; ++pass) {
        for (int t10 = -400; t10 <= 700; t10 += 7) {
            for (int rh10 = 0; rh10 <= 1000; rh10 += 13) {
                const DerivedQuantities expected = ComputeDerived(t10, rh10);
                // Arguments are narrowed to the stored int16 and uint16 types; every value here
                // fits, so the cache gets the same inputs as ComputeDerived.
                const DerivedQuantities& cached = cache.Of(std::int16_t(t10), std::uint16_t(rh10));
                // Streaming t10 and rh10 names the failing pair.
                ASSERT_EQ(cached.ahTenths, expected.ahTenths) << t10 << " " << rh10;
                ASSERT_EQ(cached.dewTenths, expected.dewTenths) << t10 << " " << rh10;
                ASSERT_EQ(cached.ahValid, expected.ahValid) << t10 << " " << rh10;
                ASSERT_EQ(cached.dewValid, expected.dewValid) << t10 << " " << rh10;
            }
        }
    }
}

/*
 * Checks the three rounding functions against a shared table and then the exactness and special
 * values of BetterRoundTo. They differ only on midpoints: BetterRoundTo goes to the even digit,
 * BetterRoundToLower toward zero and BetterRoundToHigher away from zero. A value counts as a
 * midpoint when its decimal text is one, even if its double lies slightly off.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/BetterRoundUnit.h"

namespace {

struct RoundCase
{
    double value;
    // The exponent of the decimal place, so -2 means hundredths; the row with 2 for 1.005 expects
    // the same results as -2.
    int digits;
    double even;
    double lower;
    double higher;
};

// Midpoints in intent (2.675 is held as 2.67499999...) and plain values, both signs.
const RoundCase kCases[] = {
    {2.675, -2, 2.68, 2.67, 2.68},
    {2.665, -2, 2.66, 2.66, 2.67},
    {-2.675, -2, -2.68, -2.67, -2.68},
    {-2.665, -2, -2.66, -2.66, -2.67},
    {1.005, -2, 1.0, 1.0, 1.01},
    {1.005, 2, 1.0, 1.0, 1.01},
    {2.5, 0, 2.0, 2.0, 3.0},
    {3.5, 0, 4.0, 3.0, 4.0},
    {-2.5, 0, -2.0, -2.0, -3.0},
    {-3.5, 0, -4.0, -3.0, -4.0},
    {0.125, -2, 0.12, 0.12, 0.13},
    {0.135, -2, 0.14, 0.13, 0.14},
    {1.2345, -3, 1.234, 1.234, 1.235},
    {2.67499, -2, 2.67, 2.67, 2.67},
    {2.67501, -2, 2.68, 2.68, 2.68},
    {1234.5678, -2, 1234.57, 1234.57, 1234.57},
    {0.0000005, -6, 0.0, 0.0, 0.000001},
    {0.0000015, -6, 0.000002, 0.000001, 0.000002},
    {12.3456785, -6, 12.345678, 12.345678, 12.345679},
    {19.99, 0, 20.0, 20.0, 20.0},
    {0.0, -2, 0.0, 0.0, 0.0},
    {1e15 + 0.5, 0, 1e15, 1e15, 1e15 + 1},
    {1e10 + 1, -6, 1e10 + 1, 1e10 + 1, 1e10 + 1},
    {123456789.0, -8, 123456789.0, 123456789.0, 123456789.0},
};

TEST(BetterRound, TieRulesAndPlainRounding)
{
    for (const RoundCase &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.value << " digits " << c.digits);
        EXPECT_DOUBLE_EQ(BetterRoundTo(c.value, c.digits), c.even);
        EXPECT_DOUBLE_EQ(BetterRoundToLower(c.value, c.digits), c.lower);
        EXPECT_DOUBLE_EQ(BetterRoundToHigher(c.value, c.digits), c.higher);
    }
}

TEST(BetterRound, ResultIsTheNearestDoubleOfTheDecimal)
{
    // Callers compare rounded amounts with ==, so the result must be the literal's own double.
    EXPECT_EQ(BetterRoundTo(2.675, -2), 2.68);
    // 0.1 + 0.2 is 0.30000000000000004 and isn't equal to 0.3 until rounded.
    EXPECT_EQ(BetterRoundTo(0.1 + 0.2, -2), 0.3);
    EXPECT_EQ(BetterRoundTo(1.15 * 3, -2), 3.45);
}

TEST(BetterRound, SpecialValues)
{
    EXPECT_TRUE(std::isnan(BetterRoundTo(std::numeric_limits<double>::quiet_NaN(), -2)));
    EXPECT_EQ(BetterRoundTo(std::numeric_limits<double>::infinity(), -2), std::numeric_limits<double>::infinity());
    // == treats -0.0 and 0.0 as equal, so only signbit shows that the sign survives rounding to
    // zero.
    EXPECT_TRUE(std::signbit(BetterRoundTo(-0.001, -2)));
    EXPECT_EQ(BetterRoundTo(-0.001, -2), 0.0);
}

} // namespace

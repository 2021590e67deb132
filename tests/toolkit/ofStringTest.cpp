/*
 * Fixes the exact text that ofToString and ofToHex produce for floats, integers, vectors and
 * doubles. Float cases run as a table through one parameterised test, and the rest are direct
 * comparisons.
 */
#include "ofString.h"
#include <gtest/gtest.h>
#include <limits>

namespace {
struct FloatCase {
    double value;
    const char* text;
};

void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << c.text;
}

class FloatToString : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatToString, SixSignificantDigitsThreeDigitExponent) {
    // The cast selects the float overload, since the table stores doubles.
    EXPECT_EQ(ofToString(static_cast<float>(GetParam().value)), GetParam().text);
}

// The cases straddle the switches to exponent form: 999999 and 0.0001 stay plain, while 1e6 and
// 0.00001 do not. 123456.7 rounds to six digits as 123457.
INSTANTIATE_TEST_SUITE_P(
    Examples, FloatToString,
    ::testing::Values(FloatCase{2.5e-5, "2.5e-005"}, FloatCase{0.00001, "1e-005"},
                      FloatCase{1e6, "1e+006"}, FloatCase{1.5e6, "1.5e+006"}, FloatCase{60, "60"},
                      FloatCase{59.94, "59.94"}, FloatCase{0.1, "0.1"},
                      FloatCase{1.0 / 3.0, "0.333333"}, FloatCase{0.0001, "0.0001"},
                      FloatCase{-2.5, "-2.5"}, FloatCase{473, "473"}, FloatCase{1, "1"},
                      FloatCase{0, "0"}, FloatCase{999999, "999999"}, FloatCase{123456.7, "123457"},
                      FloatCase{-15.35, "-15.35"}));

TEST(OfToString, IntsAndVectors) {
    EXPECT_EQ(ofToString(0), "0");
    EXPECT_EQ(ofToString(-17), "-17");
    EXPECT_EQ(ofToString(1234567), "1234567");
    EXPECT_EQ(ofToString(ofVec2f(0, 0)), "0, 0");
    EXPECT_EQ(ofToString(ofVec2f(0, -2.5f)), "0, -2.5");
}

TEST(OfToString, FixedSevenDecimalsKeepTrailingZeros) {
    EXPECT_EQ(ofToString(2013.3284726, 7), "2013.3284726");
    EXPECT_EQ(ofToString(0.0, 7), "0.0000000");
    // The quotient is 0.000114155..., so the seventh decimal rounds up from 1 to 2.
    EXPECT_EQ(ofToString(3600.0 / 31536000.0, 7), "0.0001142");
    EXPECT_EQ(ofToString(-0.5, 7), "-0.5000000");
}

TEST(OfToHex, BitPatternMostSignificantByteFirst) {
    EXPECT_EQ(ofToHex(1.0), "3ff0000000000000");
    EXPECT_EQ(ofToHex(-2.0), "c000000000000000");
    EXPECT_EQ(ofToHex(0.0), "0000000000000000");
    // 2026 is 1.978515625 * 2^10: the biased exponent 1033 is 409 in hex, and the fraction gives
    // fa8.
    EXPECT_EQ(ofToHex(2026.0), "409fa80000000000");
    EXPECT_EQ(ofToHex(std::numeric_limits<double>::infinity()), "7ff0000000000000");
}
} // namespace

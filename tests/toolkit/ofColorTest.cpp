/*
 * Checks ofColor's HSB conversion at points around the hue circle and at its limits, then its
 * default value and grey setter. Hue runs on a scale from 0 up to but not including 255, so each
 * of the six sectors is 42.5 wide.
 */
#include "ofColor.h"
#include <gtest/gtest.h>

namespace {
struct HsbCase {
    float hue;
    unsigned char r, g, b;
};

void PrintTo(const HsbCase& c, std::ostream* os) {
    *os << "hue " << c.hue;
}

class SetHsbSectors : public ::testing::TestWithParam<HsbCase> {};

TEST_P(SetHsbSectors, FullSaturationAndBrightness) {
    const HsbCase& c = GetParam();
    // Starts from values that differ from the expected ones, so a channel left unwritten shows.
    ofColor color(10, 20, 30, 40);
    color.setHsb(c.hue, 255, 255, 201);
    EXPECT_EQ(color.r, c.r);
    EXPECT_EQ(color.g, c.g);
    EXPECT_EQ(color.b, c.b);
    EXPECT_EQ(color.a, 201);
}

// Whole multiples of 42.5 give the pure and mixed corner colours. The halfway hues 21.25 and
// 233.75 put one channel at 127.5, which is cut to 127.
INSTANTIATE_TEST_SUITE_P(AroundTheCircle, SetHsbSectors,
                         ::testing::Values(HsbCase{0, 255, 0, 0}, HsbCase{21.25f, 255, 127, 0},
                                           HsbCase{42.5f, 255, 255, 0}, HsbCase{85, 0, 255, 0},
                                           HsbCase{127.5f, 0, 255, 255}, HsbCase{170, 0, 0, 255},
                                           HsbCase{212.5f, 255, 0, 255},
                                           HsbCase{233.75f, 255, 0, 127}));

// 255 itself is already outside; it does not wrap round to red.
TEST(SetHsb, HueOutsideTheCircleKeepsRgbButWritesAlpha) {
    for (float hue : {255.0f, 300.0f, 359.9f, -0.001f, -100.0f, 560.0f}) {
        ofColor color(12, 34, 56, 78);
        color.setHsb(hue, 255, 255, 157);
        EXPECT_EQ(color.r, 12) << hue;
        EXPECT_EQ(color.g, 34) << hue;
        EXPECT_EQ(color.b, 56) << hue;
        EXPECT_EQ(color.a, 157) << hue;
    }
}

TEST(SetHsb, ZeroBrightnessIsBlackAndZeroSaturationIsGrey) {
    ofColor color;
    color.setHsb(100, 255, 0, 255);
    EXPECT_EQ(color.r + color.g + color.b, 0);
    color.setHsb(100, 0, 128, 9);
    EXPECT_EQ(color.r, 128);
    EXPECT_EQ(color.g, 128);
    EXPECT_EQ(color.b, 128);
    EXPECT_EQ(color.a, 9);
}

TEST(OfColor, DefaultIsOpaqueWhiteAndGreyCutsTowardZero) {
    ofColor white;
    // The channels add up as ints, so 1020 is reached only if all four are 255.
    EXPECT_EQ(white.r + white.g + white.b + white.a, 4 * 255);
    ofColor gray;
    gray.set(95.9f, 255);
    EXPECT_EQ(gray.r, 95);
    EXPECT_EQ(gray.b, 95);
}
} // namespace

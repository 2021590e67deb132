/*
 * Checks the drawing style, which is global state shared by all tests in the process, and that
 * drawing calls can be made with no window open. The colour cases each run one setter and read the
 * result back through ofGetStyleColor.
 */
#include "ofGraphics.h"
#include "ofPolyline.h"
#include <gtest/gtest.h>

namespace {
// ---- colour -----------------------------------------------------------------

struct ColorCase {
    const char* name;
    // A plain function pointer, which the lambdas below can convert to because they capture
    // nothing.
    void (*set)();
    int r, g, b, a;
};

void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << c.name;
}

class StyleColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(StyleColor, HoldsTheClampedColour) {
    ofSetColor(50, 60, 70, 80); // something else first
    GetParam().set();
    const ofColor c = ofGetStyleColor();
    EXPECT_EQ(c.r, GetParam().r);
    EXPECT_EQ(c.g, GetParam().g);
    EXPECT_EQ(c.b, GetParam().b);
    EXPECT_EQ(c.a, GetParam().a);
}

// Out-of-range channels are clamped, not wrapped: 5313 cut to a byte would be 193 and 300 would be
// 44, but both must give 255. Setters without an alpha must write 255 over the 80 set beforehand.
INSTANTIATE_TEST_SUITE_P(
    Setters, StyleColor,
    ::testing::Values(
        ColorCase{"BlueBeyondRange", [] { ofSetColor(1, 9, 5313); }, 1, 9, 255, 255},
        ColorCase{"NegativeAndHuge", [] { ofSetColor(-5, 300, 128, -1); }, 0, 255, 128, 0},
        ColorCase{"GrayIsOpaque", [] { ofSetColor(77); }, 77, 77, 77, 255},
        ColorCase{"Hex", [] { ofSetHexColor(0xCCCCCC); }, 204, 204, 204, 255},
        ColorCase{"HexChannels", [] { ofSetHexColor(0x123456); }, 0x12, 0x34, 0x56, 255},
        ColorCase{"ColorWithItsAlpha", [] { ofSetColor(ofColor(10, 20, 30, 40)); }, 10, 20, 30, 40},
        ColorCase{"ColorWithOtherAlpha", [] { ofSetColor(ofColor(255), 100); }, 255, 255, 255,
                  100}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- style and drawing without a window ---------------------------------------

TEST(FillStyle, TogglesBetweenFillAndOutline) {
    ofNoFill();
    EXPECT_FALSE(ofGetFill());
    ofFill();
    EXPECT_TRUE(ofGetFill());
}

// Nothing is measured here: the test passes if every call returns.
TEST(DrawingWithoutWindow, EveryCallIsHarmless) {
    ofBackground(0, 255);
    ofBackground(ofColor(10, 20, 30));
    ofEnableAlphaBlending();
    ofSetCircleResolution(2); // below the minimum
    ofSetCircleResolution(7);
    // Runs each shape both filled and as an outline, with one push and one pop per round, so the
    // later single pop finds no push of this test left.
    for (bool fill : {true, false}) {
        fill ? ofFill() : ofNoFill();
        ofPushMatrix();
        ofTranslate(100, 50);
        ofRotate(30);
        ofCircle(0, 0, 10);
        ofRect(1, 2, 3, 4);
        ofTriangle(0, 0, 5, 0, 0, 5);
        ofLine(0, 0, 10, 10);
        ofPopMatrix();
    }
    ofPolyline outline;
    outline.addVertex(0, 0);
    outline.addVertex(10, 0);
    outline.close();
    outline.draw();
    ofPopMatrix(); // more pops than pushes
    ofDisableAlphaBlending();
    // The loop ended in outline mode; this leaves the shared style filled for whatever runs next.
    ofFill();
    SUCCEED();
}
} // namespace

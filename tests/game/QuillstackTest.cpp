/*
 * Drives the app one step at a time instead of through whole frames. Sound buffers are mixed to
 * mono and folded into a smoothed loudness, the frame steps turn frame number, hue and clock into
 * blink state and colours, and key presses start the game or toggle the debug text. The audio and
 * frame tests use a bare app whose state they set by hand, while the key tests need the full
 * fixture because presses are passed on to the player.
 */
#include "Quillstack.h"
#include "GameFixture.h"
#include "ofTesting.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {
class AudioIn : public ::testing::Test {
protected:
    // Gives the mono buffer its 256 entries before any sound arrives; a later test requires that
    // longer input leaves this size unchanged.
    void SetUp() override { app.monoBuffer.assign(256, 0.0f); }

    /// Feeds `count` buffers of 256 stereo frames of (left, right).
    void feed(float left, float right, int count = 1) {
        std::vector<float> frames(512);
        for (int i = 0; i < 256; ++i) {
            frames[2 * i] = left;
            frames[2 * i + 1] = right;
        }
        for (int k = 0; k < count; ++k)
            app.audioIn(frames.data(), 256, 2);
    }

    Quillstack app;
};

TEST_F(AudioIn, SilenceDecaysByTheFactorPerBuffer) {
    app.smoothedVol = 1;
    // Each silent buffer multiplies the loudness by 0.93. After 63 of them 0.0103 is left, after
    // 64 it is 0.0096, so the threshold falls exactly between the two calls.
    feed(0, 0, 63);
    EXPECT_GT(app.smoothedVol, 0.01f);
    feed(0, 0);
    EXPECT_LT(app.smoothedVol, 0.01f);
    EXPECT_GE(app.smoothedVol, 0.0f);
}

TEST_F(AudioIn, ConstantFullScaleSignalRisesTowardOne) {
    feed(1, 1);
    EXPECT_FLOAT_EQ(app.smoothedVol, 0.07f);
    feed(1, 1, 9);
    // Each buffer keeps 0.93 of the old value and adds 0.07 of the new level, so ten buffers of
    // level 1 give 1 - 0.93^10, about 0.516.
    EXPECT_NEAR(app.smoothedVol, 0.516, 0.001);
    feed(1, 1, 500);
    EXPECT_LE(app.smoothedVol, 1.0f);
    EXPECT_GT(app.smoothedVol, 0.999f);
    EXPECT_FLOAT_EQ(app.monoBuffer[255], 1.0f);
}

// The channels are averaged before the level is measured, so opposite signals count as silence and
// only the decay shows.
TEST_F(AudioIn, OppositeChannelsCancelToSilence) {
    app.smoothedVol = 0.5f;
    feed(1, -1);
    EXPECT_FLOAT_EQ(app.smoothedVol, 0.5f * 0.93f);
    EXPECT_EQ(app.monoBuffer[0], 0.0f);
}

TEST_F(AudioIn, OneChannelGivesHalfTheAmplitude) {
    feed(0.8f, 0);
    EXPECT_FLOAT_EQ(app.monoBuffer[17], 0.4f);
    EXPECT_NEAR(app.smoothedVol, 0.4 * 0.07, 1e-7);
}

TEST_F(AudioIn, SamplesBeyondFullScaleAreNotClipped) {
    feed(2, 2);
    EXPECT_NEAR(app.smoothedVol, 0.14, 1e-6);
}

TEST_F(AudioIn, NonFiniteSamplesCountAsSilence) {
    std::vector<float> frames(512, 0.5f);
    // Index 0 is the left side of frame 0 and index 3 the right side of frame 1. One bad side
    // silences its whole frame: frame 1 gives 0, not the 0.25 its good side alone would leave.
    frames[0] = std::numeric_limits<float>::quiet_NaN();
    frames[3] = std::numeric_limits<float>::infinity();
    app.audioIn(frames.data(), 256, 2);
    EXPECT_TRUE(std::isfinite(app.smoothedVol));
    EXPECT_EQ(app.monoBuffer[0], 0.0f);
    EXPECT_EQ(app.monoBuffer[1], 0.0f);
    EXPECT_EQ(app.monoBuffer[2], 0.5f);
}

TEST_F(AudioIn, NewestBufferReplacesTheOldOneAndLongBuffersStayInBounds) {
    feed(0.5f, 0.5f);
    // 1024 frames are four times what the mono buffer holds. Every entry must come from the new
    // input, with no 0.5 left over.
    std::vector<float> longBuffer(2 * 1024, -0.25f);
    app.audioIn(longBuffer.data(), 1024, 2);
    ASSERT_EQ(app.monoBuffer.size(), 256u);
    for (float m : app.monoBuffer)
        ASSERT_EQ(m, -0.25f);
}

class FrameSteps : public ::testing::Test {
protected:
    // Sets up an hour from 0 to 3600 seconds. Tests move nowTime by hand, so nothing depends on
    // real time.
    void SetUp() override {
        app.clock.startTime = 0;
        app.clock.nowTime = 0;
        app.clock.endTime = 3600;
    }
    Quillstack app;
};

TEST_F(FrameSteps, BlinkFlipsEverySixtyFrames) {
    std::vector<int> states;
    // Frames 59 and 60 pin the edge of the flip, and 61 shows that the state then holds until the
    // next multiple of sixty.
    for (uint64_t frame : {0, 1, 59, 60, 61, 120}) {
        ofTestSetFrameNum(frame);
        app.updateBlink();
        states.push_back(app.blinkOn);
    }
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 0, 0, 1}));
}

TEST_F(FrameSteps, ArrivedHueDrawsATargetInTheOppositeRangeAndLeavesColours) {
    app.hue = app.hueTarget = 50;
    app.updateColours();
    EXPECT_EQ(app.hue, 50);
    EXPECT_GE(app.hueTarget, 200);
    EXPECT_LT(app.hueTarget, 360);
    EXPECT_EQ(app.mainColor.a, 255); // untouched: still opaque white

    app.hue = app.hueTarget = 300.05f;
    app.updateColours();
    EXPECT_GE(app.hueTarget, 0);
    EXPECT_LT(app.hueTarget, 25);
}

TEST_F(FrameSteps, SilentDriftGivesOneColourWithTwoAlphas) {
    app.hue = 100;
    app.hueTarget = 300;
    app.updateColours();
    // One step covers a fixed fraction of the remaining distance: 100 moves by 200 x 0.0021977 to
    // about 100.44.
    EXPECT_FLOAT_EQ(app.hue, static_cast<float>(100 + 200 * 0.00219771969));
    ofColor expected;
    expected.setHsb(app.hue, 255, 255, 201);
    EXPECT_EQ(app.mainColor.r, expected.r);
    EXPECT_EQ(app.mainColor.g, expected.g);
    EXPECT_EQ(app.mainColor.b, expected.b);
    EXPECT_EQ(app.mainColor.a, 201);
    EXPECT_EQ(app.lineColor.r, expected.r);
    EXPECT_EQ(app.lineColor.g, expected.g);
    EXPECT_EQ(app.lineColor.b, expected.b);
    EXPECT_EQ(app.lineColor.a, 157);
}

TEST_F(FrameSteps, HueAbove255HoldsTheLastColour) {
    app.mainColor = ofColor(1, 2, 3, 4);
    // One step brings 280 only to about 279.4, still above 255, so red, green and blue must hold
    // while the alpha is rewritten all the same.
    app.hue = 280;
    app.hueTarget = 10;
    app.updateColours();
    EXPECT_EQ(app.mainColor.r, 1);
    EXPECT_EQ(app.mainColor.g, 2);
    EXPECT_EQ(app.mainColor.b, 3);
    EXPECT_EQ(app.mainColor.a, 201);
}

TEST_F(FrameSteps, BackgroundGreyFollowsTheHour) {
    struct Mark {
        float seconds, low, high;
    };
    // Grey levels over a run at 60 updates a second.
    const Mark marks[] = {{30, 58, 62}, {60, 82, 86}, {150, 94, 98}, {1800, 49, 53}, {3600, 0, 2}};
    // Declared outside the loop because the marks are points on one continuous run; the grey
    // carries over from each mark to the next.
    int update = 0;
    for (const Mark& mark : marks) {
        for (; update < static_cast<int>(mark.seconds * 60); ++update) {
            app.clock.nowTime = update / 60.0f;
            app.updateBackground();
        }
        EXPECT_GE(app.bgGray, mark.low) << mark.seconds;
        EXPECT_LE(app.bgGray, mark.high) << mark.seconds;
        EXPECT_EQ(app.bgColor.r, static_cast<unsigned char>(app.bgGray)) << mark.seconds;
        EXPECT_EQ(app.bgColor.a, 255);
    }
}

TEST_F(FrameSteps, GraceAfterTheHourStaysBlack) {
    app.bgGray = 0.2f;
    app.clock.nowTime = 3602;
    for (int i = 0; i < 150; ++i)
        app.updateBackground();
    EXPECT_LT(app.bgGray, 0.2f);
    EXPECT_GT(app.bgGray, -0.1f);
    // The grey may dip slightly below zero here. Anything above -1 and below 1 truncates to 0 in
    // the byte, so the colour stays black.
    EXPECT_EQ(app.bgColor.r + app.bgColor.g + app.bgColor.b, 0);
}
} // namespace

namespace {
using AppKeys = GameFixture;

TEST_F(AppKeys, SpacePressStartsTheGameAndReachesThePlayer) {
    app.keyPressed(' ');
    EXPECT_EQ(app.started, 70);
    EXPECT_TRUE(player().jump);
    app.keyReleased(' ');
    // Press and release store different start values, 70 and 30. A release after a press must not
    // overwrite the 70.
    EXPECT_EQ(app.started, 70);
}

TEST_F(AppKeys, ASpaceReleaseAloneStartsTheGameToo) {
    app.keyReleased(' ');
    EXPECT_EQ(app.started, 30);
}

TEST_F(AppKeys, LowerCaseHTogglesTheDebugTextAndOthersDoNot) {
    app.keyPressed('h');
    EXPECT_TRUE(app.showHud);
    app.keyPressed('H');
    app.keyPressed('S');
    app.keyPressed('s');
    EXPECT_TRUE(app.showHud);
    app.keyPressed('h');
    EXPECT_FALSE(app.showHud);
    EXPECT_EQ(app.started, 0);
}
} // namespace

/*
 * Checks the swing that carries the spawn point from side to side, and the sound line that sets
 * its height. Loudness and leveleasy decide the step, the step moves the phase between -1 and 1,
 * and the phase gives both headPos and the sample that sets spawnY. Passing an end reverses the
 * direction and plays one sound, which the app type used here counts. Several tests compare floats
 * exactly, so the order and width of the arithmetic count as part of the behaviour.
 */
#include "GameFixture.h"

namespace {
using Swing = GameFixtureOf<SoundCountingApp>;

TEST_F(Swing, SilentStepIsExactlyTheBaseSpeedAtAnyLevel) {
    app.smoothedVol = 0;
    for (float leveleasy : {1.0f, 0.5f, 0.01f}) {
        app.leveleasy = leveleasy;
        app.swingDir = 1;
        app.updateSwing();
        // The loudness term is multiplied by zero, so leveleasy drops out and the base speed must
        // survive without rounding.
        EXPECT_EQ(app.swingStep, app.swingBaseSpeed);
        app.swingDir = -1;
        app.updateSwing();
        EXPECT_EQ(app.swingStep, -app.swingBaseSpeed);
    }
    EXPECT_EQ(app.swingBaseSpeed, 2.5e-5f);
}

TEST_F(Swing, LoudnessSpeedsTheStepInverselyToLeveleasy) {
    app.smoothedVol = 0.1f;
    app.leveleasy = 0.5f;
    app.swingPhase = 0;
    app.updateSwing();
    // 0.1 / 0.5 x 0.1 is 0.02, and the base speed brings it to 0.020025. The phase began at 0, so
    // it equals the step.
    EXPECT_NEAR(app.swingStep, 0.1 / 0.5 * 0.1 + 2.5e-5, 1e-7);
    EXPECT_FLOAT_EQ(app.swingPhase, app.swingStep);
}

/// The step as the game must make it: every operand widened, in this order.
float stepInDouble(float leveleasy, float vol, float base, float dir) {
    // Widening the first operand is enough, as each later operation then has a double on one side.
    // The constant stays 0.1f because its float value differs slightly from a double 0.1.
    return static_cast<float>((static_cast<double>(0.1f) / leveleasy * vol + base) * dir);
}

/// The faulty step, whose quotient 0.1f / leveleasy is taken in float.
float stepWithFloatQuotient(float leveleasy, float vol, float base, float dir) {
    return static_cast<float>((static_cast<double>(0.1f / leveleasy) * vol + base) * dir);
}

TEST_F(Swing, VoicedStepIsTheDoubleExpressionToTheBit) {
    struct Case {
        float leveleasy, vol, dir;
    };
    // Each row is one where a float quotient 0.1f / leveleasy gives another
    // float step.
    for (Case c : {Case{0.99f, 0.7f, 1}, Case{0.99f, 0.7f, -1}, Case{0.01f, 0.3f, 1},
                   Case{0.01f, 0.5f, -1}, Case{0.01f, 0.7f, 1}}) {
        const float expected = stepInDouble(c.leveleasy, c.vol, app.swingBaseSpeed, c.dir);
        // Guards the table itself: a row where both formulas agree could not tell them apart.
        ASSERT_NE(stepWithFloatQuotient(c.leveleasy, c.vol, app.swingBaseSpeed, c.dir), expected)
            << c.leveleasy << " " << c.vol;
        app.leveleasy = c.leveleasy;
        app.smoothedVol = c.vol;
        app.swingDir = c.dir;
        app.swingPhase = 0;
        app.updateSwing();
        EXPECT_EQ(app.swingStep, expected) << c.leveleasy << " " << c.vol << " " << c.dir;
    }
}

TEST_F(Swing, VoicedStepIsTheDoubleExpressionAtEveryLevel) {
    int differs = 0;
    for (int level = 0; level <= 99; ++level) {
        for (int v = 1; v <= 20; ++v) {
            const float vol = v * 0.05f;
            // leveleasy is read from the app because nextLevel changes it after each round of
            // loudness values.
            const float expected = stepInDouble(app.leveleasy, vol, app.swingBaseSpeed, 1);
            differs += stepWithFloatQuotient(app.leveleasy, vol, app.swingBaseSpeed, 1) != expected;
            app.smoothedVol = vol;
            // Direction and phase are reset each time because a loud step can pass an end and turn
            // the swing. With leveleasy 0.01 and loudness 1 the step is about 10.
            app.swingDir = 1;
            app.swingPhase = 0;
            app.updateSwing();
            ASSERT_EQ(app.swingStep, expected) << "level " << level << " loudness " << vol;
        }
        app.nextLevel();
    }
    // The sweep covers levels where the float quotient would be off.
    EXPECT_GT(differs, 0);
}

TEST_F(Swing, PassingAnEndTurnsWithOneSwingSound) {
    struct Case {
        float phase, dir, end;
    };
    for (Case c : {Case{0.999f, 1, 1}, Case{-0.999f, -1, -1}}) {
        app.swingSounds = 0;
        app.smoothedVol = 0.5f;
        app.swingPhase = c.phase;
        app.swingDir = c.dir;
        app.updateSwing();
        // With leveleasy 1 the step is about 0.05, which would take 0.999 to 1.049; the phase is
        // cut to the end instead of overshooting.
        EXPECT_EQ(app.swingPhase, c.end);
        EXPECT_EQ(app.swingDir, -c.dir);
        EXPECT_EQ(app.swingSounds, 1);
        // The second update moves back inside the range, so one turn must not sound twice.
        app.updateSwing();
        EXPECT_LT(std::fabs(app.swingPhase), 1.0f);
        EXPECT_EQ(app.swingSounds, 1);
    }
}

TEST_F(Swing, LandingExactlyOnAnEndIsNoTurn) {
    app.smoothedVol = 0;
    app.swingPhase = 1.0f - app.swingBaseSpeed;
    // Makes sure that the sum is exactly 1 in float; otherwise the test would not reach the case
    // it is about.
    ASSERT_EQ(app.swingPhase + app.swingBaseSpeed, 1.0f);
    app.updateSwing();
    EXPECT_EQ(app.swingPhase, 1.0f);
    EXPECT_EQ(app.swingDir, 1);
    EXPECT_EQ(app.swingSounds, 0);
    // The next step goes beyond 1, and only then does the swing turn and sound.
    app.updateSwing();
    EXPECT_EQ(app.swingDir, -1);
    EXPECT_EQ(app.swingSounds, 1);
}

TEST_F(Swing, HeadPosAddsHalfTheWidthInWholePixels) {
    struct Case {
        int width;
        float centre;
    };
    // Half the width is an integer division: 473 gives 236, not 236.5. With the phase near 0.5 and
    // a spread of 34, headPos is about 253.
    for (Case c : {Case{473, 236}, Case{474, 237}}) {
        ofTestSetWindowSize(c.width, 761);
        app.smoothedVol = 0;
        app.spread = 34;
        app.swingPhase = 0.5f - app.swingBaseSpeed;
        app.swingDir = 1;
        app.updateSwing();
        EXPECT_EQ(app.headPos, app.swingPhase * 34 + c.centre);
    }
}

class SoundLine : public GameFixture {
protected:
    void drawWith(float phase, std::vector<float> samples) {
        app.monoBuffer = samples;
        app.swingPhase = phase;
        app.drawSoundLine();
    }
};

TEST_F(SoundLine, SpawnYFollowsTheSampleUnderTheSpawnPoint) {
    std::vector<float> samples(256, 0.0f);
    samples[0] = 0.4f;
    samples[127] = -1;
    samples[255] = 1;
    struct Case {
        float phase, spawnY;
    };
    // Silence sits 2.5 above the flat line at 27; a sample of 1 is 25 lower.
    for (Case c : {Case{-1, 27 + 10 - 2.5f}, Case{0, 2 - 2.5f}, Case{0.5f, 24.5f}}) {
        drawWith(c.phase, samples);
        EXPECT_FLOAT_EQ(app.spawnY, c.spawnY) << c.phase;
    }
}

TEST_F(SoundLine, RightEndKeepsThePreviousSpawnY) {
    // With samples of 1 the line would give 49.5, so a remaining 77 proves that phase 1 writes
    // nothing. Just before the end, at 0.999, the height is updated again.
    app.spawnY = 77;
    drawWith(1, std::vector<float>(256, 1.0f));
    EXPECT_EQ(app.spawnY, 77);
    drawWith(0.999f, std::vector<float>(256, 1.0f));
    EXPECT_FLOAT_EQ(app.spawnY, 49.5f);
}
} // namespace

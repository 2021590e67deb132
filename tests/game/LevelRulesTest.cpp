/*
 * Pins down the rules of play: how the level number sets the difficulty, when the goal counts as
 * reached, which shapes a spawn decision asks for, and what an advance clears or keeps. Tests of
 * the values call the level's methods directly, while tests of timing go through app.update. Frame
 * number, loudness and, where draws are counted, the random seed are set by hand to make the
 * outcome repeatable.
 */
#include "GameFixture.h"
#include <cmath>
#include <string>

namespace {
using LevelRules = GameFixture;

/// Runs Quillstack::nextLevel from the level before `target`.
void advanceTo(Quillstack& app, int target) {
    // nextLevel adds one, so starting one short lets a test jump straight to the level it wants.
    app.level = target - 1;
    app.nextLevel();
}

TEST_F(LevelRules, LevelTable) {
    struct Row {
        int level;
        float leveleasy, spread;
        int period;
        float ballChance;
    };
    // The rows lie on straight lines from level 0. leveleasy drops by 0.01 a level, and spread
    // climbs from 34 to 234 in 99 steps of about 2.02. The periods fit 2 + 178 * leveleasy cut to
    // a whole number, as 2 + 89 = 91 at level 50.
    const Row rows[] = {{1, 0.99f, 36.0202f, 178, 0.000953f},
                        {10, 0.9f, 54.2020f, 162, 0.003139f},
                        {50, 0.5f, 135.0101f, 91, 0.012855f},
                        {99, 0.01f, 234, 3, 0.024757f}};
    EXPECT_EQ(app.leveleasy, 1);
    EXPECT_EQ(app.spread, 34);
    EXPECT_EQ(level().spawnPeriod(), 180);
    for (const Row& row : rows) {
        advanceTo(app, row.level);
        EXPECT_EQ(app.level, row.level);
        EXPECT_NEAR(app.leveleasy, row.leveleasy, 1e-6) << row.level;
        EXPECT_NEAR(app.spread, row.spread, 1e-3) << row.level;
        EXPECT_EQ(level().spawnPeriod(), row.period) << row.level;
        EXPECT_NEAR(level().ballChance, row.ballChance, 1e-6) << row.level;
        // The factor 0.9999 leaves room for float rounding at the lower bound.
        EXPECT_GE(level().goal.getRadius(), 55 * row.leveleasy * 0.9999f) << row.level;
        EXPECT_LT(level().goal.getRadius(), 69 * row.leveleasy) << row.level;
    }
}

TEST_F(LevelRules, LevelsPast99KeepItsValuesWhileTheNumberCountsOn) {
    advanceTo(app, 99);
    const float hardest = app.leveleasy;
    // One more drop of 0.01 after level 99 would bring leveleasy to 0 and shrink the goal to
    // nothing, so the values have to stop there.
    for (int target : {100, 150, 10000}) {
        advanceTo(app, target);
        EXPECT_EQ(app.level, target);
        EXPECT_EQ(app.leveleasy, hardest);
        EXPECT_GT(app.leveleasy, 0);
        EXPECT_EQ(app.spread, 234);
        EXPECT_EQ(level().spawnPeriod(), 3);
        EXPECT_NEAR(level().ballChance, 0.024757f, 1e-6);
        // The smallest radius is 55 * 0.01 = 0.55.
        EXPECT_GT(level().goal.getRadius(), 0.5f);
        app.smoothedVol = 1;
        app.updateSwing();
        EXPECT_TRUE(std::isfinite(app.swingStep));
        EXPECT_LE(std::fabs(app.swingPhase), 1.0f);
    }
}

class GoalTest : public GameFixture {
protected:
    /// Goal centre at (240, 30) and head at (240, 330): both survive the
    /// trip through metres exactly, so the distance is exactly 300 pixels.
    void placeAt300(float goalRadius) {
        level().goal.setup(stage(), 240, 30, goalRadius);
        player().head.setPosition(240, 330);
    }
};

// The limit itself counts as reached: 193 + 107 is exactly 300, while 192.99 + 107 falls just
// short.
TEST_F(GoalTest, ReachedAtExactlyRadiusPlusMargin) {
    struct Case {
        float radius;
        bool done;
    };
    // At level 0 the margin is 107 pixels.
    for (Case c : {Case{193, true}, Case{192.99f, false}}) {
        // A done level is no longer tested, so the flag from the case before has to be cleared.
        level().levelDone = false;
        placeAt300(c.radius);
        testing::internal::CaptureStdout();
        level().testGoal();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(level().leveldist, 300);
        EXPECT_EQ(level().levelDone, c.done) << c.radius;
        EXPECT_EQ(out, c.done ? "leveldone = true; distance 300\n" : "") << c.radius;
    }
}

TEST_F(GoalTest, DoneLevelFreezesTheDistanceAndStopsTesting) {
    placeAt300(193);
    testing::internal::CaptureStdout();
    level().testGoal();
    // The head moves out of reach after the goal is met. Neither a direct test nor a whole update
    // may measure again, and the message has to appear once only.
    player().head.setPosition(400, 600);
    level().testGoal();
    app.update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "leveldone = true; distance 300\n");
    EXPECT_TRUE(level().levelDone);
    EXPECT_EQ(level().leveldist, 300);
}

/// Records which spawners the decision calls instead of spawning.
class SpawnLog : public LevelBase {
public:
    // Letters are added in call order, so an expected "bst" also fixes the order ball, shelf,
    // triangles.
    void addBall() override { calls += 'b'; }
    void addShelf() override { calls += 's'; }
    void addTriangles() override { calls += 't'; }
    std::string calls;
};

class SpawnDecision : public GameFixtureOf<Quillstack, SpawnLog> {
protected:
    /// Decides once on `frame` with the given loudness; returns the
    /// spawners called and how many numbers the decision drew.
    std::pair<std::string, int> decide(uint64_t frame, float loudness) {
        level().calls.clear();
        app.smoothedVol = loudness;
        ofTestSetFrameNum(frame);
        // The same seed is used twice to count draws. The number that follows the decision is
        // looked up in a fresh run, and its index is how many the decision used: after two draws
        // it is the third number, found at index 2.
        ofSeedRandom(3);
        level().decideSpawns();
        float next = ofRandomuf();
        ofSeedRandom(3);
        int draws = 0;
        // The cap ends the search if the number does not turn up; 4 is more than a case expects,
        // so it fails the test.
        while (ofRandomuf() != next && draws < 4)
            ++draws;
        return {level().calls, draws};
    }
};

// Level 0 has a period of 180, so frames 0 and 360 are period frames while 179 and 361 just miss.
// Loudness has to exceed a kind's threshold: 0.25 does not yet force a ball, but 0.2501 does.
TEST_F(SpawnDecision, LoudnessForcesKindsOnPeriodFramesOnlyAndStrictly) {
    struct Case {
        uint64_t frame;
        float loudness;
        std::string spawned;
        int draws; // one for each kind that was not forced
    };
    // The shelf and triangle thresholds are doubles: the float 0.15f lies a
    // hair above 0.15 and the float 0.35f a hair below 0.35.
    const Case cases[] = {
        {0, 0, "", 3},
        {360, 0.1499f, "", 3},
        {360, 0.15f, "t", 2},
        {360, 0.25f, "t", 2},
        {360, 0.2501f, "bt", 1},
        {360, 0.35f, "bt", 1},
        {360, 0.3501f, "bst", 0},
        {361, 0.9f, "", 3},
        {179, 0.9f, "", 3},
    };
    // With chances of 0 a draw cannot spawn anything, so what appears was forced by loudness.
    // Kinds that were not forced still draw, and that is what gets counted.
    level().ballChance = level().shelfChance = level().triangleChance = 0;
    for (const Case& c : cases) {
        auto [spawned, draws] = decide(c.frame, c.loudness);
        EXPECT_EQ(spawned, c.spawned) << c.frame << " " << c.loudness;
        EXPECT_EQ(draws, c.draws) << c.frame << " " << c.loudness;
    }
}

TEST_F(SpawnDecision, ChancesSpawnWithoutAVoice) {
    level().ballChance = level().shelfChance = level().triangleChance = 1;
    // Frame 7 is no period frame and the loudness is 0, so these spawns come from the draws alone.
    EXPECT_EQ(decide(7, 0).first, "bst");
    level().shelfChance = 0;
    EXPECT_EQ(decide(7, 0).first, "bt");
}

TEST_F(LevelRules, AdvanceOnlyAfterTheStartOnEvery300thFrameOfADoneLevel) {
    struct Case {
        int started;
        uint64_t frame;
        bool done, advances;
    };
    // The first three cases each lack one condition: the start, the frame, the done level. The
    // last two meet them all, on two different multiples of 300.
    const Case cases[] = {{0, 300, true, false},
                          {70, 299, true, false},
                          {70, 300, false, false},
                          {70, 300, true, true},
                          {30, 600, true, true}};
    for (const Case& c : cases) {
        // The cases share one game, so level, flag and head position are set afresh for each.
        app.level = 0;
        app.started = c.started;
        ofTestSetFrameNum(c.frame);
        level().levelDone = c.done;
        // From here the update cannot itself mark the level as done, which would spoil the case
        // that expects no advance.
        player().head.setPosition(400, 600); // far from the goal
        app.update();
        EXPECT_EQ(app.level, c.advances ? 1 : 0) << c.started << " " << c.frame << " " << c.done;
        if (c.advances) {
            EXPECT_FALSE(level().levelDone);
            EXPECT_EQ(level().leveldist, 0);
        }
    }
}

TEST_F(LevelRules, NextLevelClearsThePileKeepsTheEchoAndTheOldGoal) {
    app.headPos = 236;
    app.spawnY = 24.5f;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        level().addBall();
        level().addShelf();
        level().addTriangles();
    }
    level().addEchoBall();
    testing::internal::GetCapturedStdout();
    b2Body* oldGoal = level().goal.body;
    int stageBefore = stage()->GetBodyCount();
    // Counted from the lists, so the test does not depend on how many shapes a spawner adds.
    int spawned =
        static_cast<int>(level().balls.size() + level().books.size() + level().triangles.size());
    // Three stage balls and the echo ball have records; shelves and triangles have none.
    ASSERT_EQ(recordsAlive(), 4);

    app.nextLevel();

    EXPECT_TRUE(level().balls.empty() && level().books.empty() && level().triangles.empty());
    EXPECT_EQ(level().echoBalls.size(), 1u);
    EXPECT_EQ(recordsAlive(), 1); // the echo ball's
    // The extra one is the new goal's body, since the old goal's stays in the world.
    EXPECT_EQ(stage()->GetBodyCount(), stageBefore - spawned + 1);
    EXPECT_NE(level().goal.body, oldGoal);
    bool oldGoalStays = false;
    // Only addresses are compared, so oldGoal is not dereferenced even if its body were gone.
    for (b2Body* body = stage()->GetBodyList(); body; body = body->GetNext())
        oldGoalStays = oldGoalStays || body == oldGoal;
    EXPECT_TRUE(oldGoalStays);
    ofVec2f head = player().head.getPosition();
    // An advance puts the head somewhere in x 20 to 200 and y 500 to 700; the 1e-3 absorbs
    // rounding on the trip through metres.
    EXPECT_GE(head.x, 20 - 1e-3);
    EXPECT_LT(head.x, 200 + 1e-3);
    EXPECT_GE(head.y, 500 - 1e-3);
    EXPECT_LT(head.y, 700 + 1e-3);
    EXPECT_NEAR(level().ballChance, 0.000953f, 1e-6);
}
} // namespace

/*
 * Exercises the level's setup, goal placement, physics rate and removal of shapes that leave the
 * window sideways. The tests build a real level and compare counts of bodies, joints and ball
 * records around a call, so a leak or a missed removal shows up as a wrong number. Removal is also
 * tried at awkward moments: inside a world step, and while the mouse holds the shape.
 */
#include "BallRecord.h"
#include "GameFixture.h"

namespace {
using LevelBaseTest = GameFixture;

TEST_F(LevelBaseTest, SetupMakesBothWorldsWithBoundsGoalAndRagdolls) {
    // Stage: bounds, goal and seven ragdoll bodies; echo: bounds and seven.
    EXPECT_EQ(stage()->GetBodyCount(), 9);
    EXPECT_EQ(echo()->GetBodyCount(), 8);
    EXPECT_EQ(level().stageWorld.getGravity(), ofVec2f(0, 5));
    EXPECT_FALSE(level().levelDone);
    EXPECT_EQ(level().leveldist, 0);
    EXPECT_FLOAT_EQ(level().ballChance, 0.00071f);
    EXPECT_FLOAT_EQ(level().shelfChance, 0.00072f);
    EXPECT_FLOAT_EQ(level().triangleChance, 0.000725f);
}

TEST_F(LevelBaseTest, FirstPressAddsTheAnchorBodyWhetherOrNotItGrabs) {
    mouse(ofEvents().mousePressed, 400, 300); // empty space
    mouse(ofEvents().mouseReleased, 400, 300);
    // The stage goes from nine bodies to ten and stays there, because the second press makes no
    // further anchor. The echo world does not react to the mouse.
    EXPECT_EQ(stage()->GetBodyCount(), 10);
    mouse(ofEvents().mousePressed, 400, 300);
    mouse(ofEvents().mouseReleased, 400, 300);
    EXPECT_EQ(stage()->GetBodyCount(), 10);
    EXPECT_EQ(echo()->GetBodyCount(), 8);
}

TEST_F(LevelBaseTest, GoalIsAStaticCircleInItsRanges) {
    // Position and radius are drawn at random, so the ranges are tested over many placements.
    for (int i = 0; i < 200; ++i) {
        level().placeGoal();
        ofVec2f p = level().goal.getPosition();
        // 236 is half the window width of 473, cut to a whole number, and 34 is the spread at
        // level 0.
        ASSERT_GE(p.x, 236 - 34.0f);
        ASSERT_LT(p.x, 236 + 34.0f);
        ASSERT_GE(p.y, 10.0f);
        ASSERT_LT(p.y, 50.0f);
        ASSERT_GE(level().goal.getRadius(), 55.0f);
        ASSERT_LT(level().goal.getRadius(), 69.0f);
        ASSERT_EQ(level().goal.body->GetType(), b2_staticBody);
    }
    // The radius scales with leveleasy: half of 55 to 69 is 27.5 to 34.5. The wider spread must
    // not affect it.
    app.leveleasy = 0.5f;
    app.spread = 135;
    level().placeGoal();
    EXPECT_GE(level().goal.getRadius(), 27.5f);
    EXPECT_LT(level().goal.getRadius(), 34.5f);
}

TEST_F(LevelBaseTest, SetFpsSetsTheStepOfBothWorlds) {
    level().setFPS(1000);
    EXPECT_EQ(level().stageWorld.fps, 1000);
    EXPECT_EQ(level().echoWorld.fps, 1000);
}

TEST_F(LevelBaseTest, PhysicsRateFollowsTheLoudness) {
    struct Case {
        float loudness, rate;
    };
    // The rate runs in a straight line from 30 to 1000, so half loudness gives 30 + 0.5 * 970 =
    // 515.
    for (Case c : {Case{0, 30}, Case{1, 1000}, Case{0.5f, 515}}) {
        app.smoothedVol = c.loudness;
        app.update();
        EXPECT_FLOAT_EQ(level().stageWorld.fps, c.rate);
        EXPECT_FLOAT_EQ(level().echoWorld.fps, c.rate);
    }
}

class RemovalWalk : public GameFixture {
protected:
    // The level's list takes over the ball, and whatever a test leaves there is freed by the
    // fixture. setData comes after setup because it needs a body to store the pointer in.
    ofxBox2dCircle* addBall(float x, float y) {
        auto* ball = new ofxBox2dCircle();
        ball->setPhysics(0.1f, 0.5f, 0.5f);
        ball->setup(stage(), x, y, 8);
        ball->setData(new BallRecord());
        level().balls.push_back(ball);
        return ball;
    }
    ofxBox2dRect* addBook(float x, float y) {
        auto* book = new ofxBox2dRect();
        book->setPhysics(0.1f, 0.5f, 0.5f);
        book->setup(stage(), x, y, 4, 4);
        level().books.push_back(book);
        return book;
    }
    // Keeps the order of the level's list, so a comparison also shows that removal does not
    // reorder the survivors.
    std::vector<float> ballXs() {
        std::vector<float> xs;
        for (auto* ball : level().balls)
            xs.push_back(ball->getPosition().x);
        return xs;
    }
};

TEST_F(RemovalWalk, RemovesOnlyBodiesBeyondTheSideMargins) {
    // Exactly on the margins stays; neighbours out together both go; a body
    // above the window within the margins stays.
    for (float x : {-25.0f, -26.0f, -60.0f, 100.0f, 473 + 25.0f, 473 + 26.0f, 473 + 60.0f})
        addBall(x, 300);
    addBall(200, -50);
    addBook(-40, 600);
    addBook(300, 600);
    int before = stage()->GetBodyCount();
    level().removeOffscreen();
    EXPECT_EQ(ballXs(), (std::vector<float>{-25, 100, 498, 200}));
    ASSERT_EQ(level().books.size(), 1u);
    EXPECT_EQ(level().books[0]->getPosition().x, 300);
    // Five bodies go: the balls at -26, -60, 499 and 533, and the book at -40.
    EXPECT_EQ(stage()->GetBodyCount(), before - 5);
}

TEST_F(RemovalWalk, RunsOnEvery300thFrameOnly) {
    addBall(-60, 300);
    for (uint64_t frame : {1, 299, 301}) {
        ofTestSetFrameNum(frame);
        level().update();
        ASSERT_EQ(level().balls.size(), 1u) << frame;
    }
    // A later multiple of 300 shows that the walk repeats and is not tied to frame 300 itself.
    ofTestSetFrameNum(600);
    level().update();
    EXPECT_TRUE(level().balls.empty());
}

TEST_F(RemovalWalk, FreesEveryBallRecordWithItsBall) {
    for (int round = 0; round < 50; ++round) {
        // All the balls are off-screen neighbours in the list, so a walk that skipped one after an
        // erase would leave some behind.
        for (int i = 0; i < 11; ++i)
            addBall(-60 - 5.0f * i, 300);
        level().removeOffscreen();
        ASSERT_TRUE(level().balls.empty());
    }
    EXPECT_EQ(recordsAlive(), 0);
}

// Removes off-screen bodies from inside the stage world's step, where the
// world refuses to destroy bodies.
class RemovalDuringStep : public RemovalWalk {
public:
    void removeNow(ofxBox2dContactArgs&) {
        level().removeOffscreen();
        ++calls;
    }

protected:
    /// One step of the stage world with removeNow on its contact events.
    void stepRemovingInside() {
        RemovalDuringStep* self = this;
        ofAddListener(level().stageWorld.contactStartEvents, self, &RemovalDuringStep::removeNow);
        level().stageWorld.update();
        // Unhooked at once, so that later steps and removals run without the callback.
        ofRemoveListener(level().stageWorld.contactStartEvents, self,
                         &RemovalDuringStep::removeNow);
    }
    int calls = 0;
};

TEST_F(RemovalDuringStep, KeepsShapesWhoseBodiesTheWorldCannotDestroy) {
    addBall(-60, 300);
    addBall(-55, 300); // overlapping, so a contact begins in the next step
    addBook(-40, 600);
    stepRemovingInside();
    // Without a call from inside the step, the checks below would pass without testing anything.
    ASSERT_GT(calls, 0);
    ASSERT_EQ(level().balls.size(), 2u);
    ASSERT_EQ(level().books.size(), 1u);
    // A refused destroy has to leave body, record and list entry together; freeing the record
    // alone would leave the body pointing at freed memory.
    for (ofxBox2dCircle* ball : level().balls) {
        EXPECT_TRUE(ball->isBody());
        EXPECT_NE(ball->getData(), nullptr);
    }
    EXPECT_EQ(recordsAlive(), 2);
    // Outside the step the same call succeeds, so the refusal only postpones the removal.
    level().removeOffscreen();
    EXPECT_TRUE(level().balls.empty() && level().books.empty());
    EXPECT_EQ(recordsAlive(), 0);
}

TEST_F(RemovalWalk, RemovingADraggedBodyEndsTheDrag) {
    ofxBox2dCircle* ball = addBall(-60, 600);
    // The press lands on the ball's centre, beyond the window's edge, and grabs it.
    mouse(ofEvents().mousePressed, -60, 600);
    ASSERT_EQ(stage()->GetJointCount(), 6); // five ragdoll joints and the grab
    level().removeOffscreen();
    EXPECT_TRUE(level().balls.empty());
    EXPECT_EQ(stage()->GetJointCount(), 5);
    // The mouse joint went with the body, so the rest of the drag must neither use it nor make a
    // new one.
    mouse(ofEvents().mouseDragged, 100, 100);
    mouse(ofEvents().mouseReleased, 100, 100);
    level().update();
    EXPECT_EQ(stage()->GetJointCount(), 5);
    (void)ball;
}
} // namespace

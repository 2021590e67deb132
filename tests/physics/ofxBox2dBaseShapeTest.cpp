/*
 * Checks the behaviour circles and rectangles inherit from their common base, comparing what a
 * wrapper reports in pixels and degrees with what its Box2D body holds in metres and radians.
 * Balls come from one helper, which sets the physics values first because setup builds the fixture
 * from them. Tests that measure motion step the world with kit.update() and work out the expected
 * velocity by hand. The last ones cover destruction: repeated, without a body, and from inside a
 * step.
 */
#include "KitTestSupport.h"
#include "ofxBox2d.h"
#include <gtest/gtest.h>

namespace {

class ofxBox2dBaseShapeTest : public WeightlessWorld {
protected:
    // Each ball lands at (150, 90) with a radius of 10, so two of them overlap completely and
    // touch on the first step. The body belongs to kit.world, so the returned wrapper still
    // reaches it after the local one is gone.
    ofxBox2dCircle makeBall(float density) {
        ofxBox2dCircle ball;
        ball.setPhysics(density, 0.3f, 0.7f);
        ball.setup(kit.world, 150, 90, 10);
        return ball;
    }
};

// ---- Physics values ----

TEST_F(ofxBox2dBaseShapeTest, PhysicsValuesGoToTheNextBodysFixture) {
    ofxBox2dCircle ball = makeBall(0.7f);
    // The wrapper keeps its own copy of the values; the fixture is checked separately below, since
    // it is what Box2D simulates with.
    EXPECT_FLOAT_EQ(ball.density, 0.7f);
    EXPECT_FLOAT_EQ(ball.bounce, 0.3f);
    EXPECT_FLOAT_EQ(ball.friction, 0.7f);
    const b2Fixture* fixture = ball.body->GetFixtureList();
    EXPECT_FLOAT_EQ(fixture->GetDensity(), 0.7f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.3f);
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.7f);
}

TEST_F(ofxBox2dBaseShapeTest, DensityChoosesTheBodyType) {
    struct Case {
        float density;
        b2BodyType type;
    };
    // The 0.05 case shows that even a small positive density counts as dynamic; only 0 gives a
    // static body here.
    for (Case c : {Case{0, b2_staticBody}, Case{0.05f, b2_dynamicBody}, Case{1, b2_dynamicBody}})
        EXPECT_EQ(makeBall(c.density).body->GetType(), c.type) << "density " << c.density;
    ofxBox2dRect untouched; // a new shape's density is 0
    untouched.setup(kit.world, 10, 10, 5, 5);
    EXPECT_EQ(untouched.body->GetType(), b2_staticBody);
}

// ---- Position and rotation ----

TEST_F(ofxBox2dBaseShapeTest, PositionIsInPixelsAndRotationInDegrees) {
    ofxBox2dCircle ball = makeBall(1);
    EXPECT_FLOAT_EQ(ball.getPosition().x, 150);
    EXPECT_FLOAT_EQ(ball.getPosition().y, 90);
    // Box2D takes radians, so a quarter turn goes in as pi / 2 and must come back as 90.
    ball.body->SetTransform(ball.body->GetPosition(), b2_pi / 2);
    EXPECT_FLOAT_EQ(ball.getRotation(), 90);
}

TEST_F(ofxBox2dBaseShapeTest, SetPositionStopsLinearMotionButKeepsSpin) {
    ofxBox2dCircle ball = makeBall(1);
    ball.body->SetTransform(ball.body->GetPosition(), 1.2f);
    ball.body->SetLinearVelocity(b2Vec2(3, -4));
    ball.body->SetAngularVelocity(2);

    ball.setPosition(60, 90);
    // 60 px and 90 px become 2 m and 3 m.
    EXPECT_FLOAT_EQ(ball.body->GetPosition().x, 60 / kPixelsPerMetre);
    EXPECT_FLOAT_EQ(ball.body->GetPosition().y, 90 / kPixelsPerMetre);
    // The angle of 1.2 rad set above is gone: setPosition also turns the shape upright.
    EXPECT_EQ(ball.body->GetAngle(), 0);
    EXPECT_EQ(ball.body->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_FLOAT_EQ(ball.body->GetAngularVelocity(), 2);
}

TEST_F(ofxBox2dBaseShapeTest, SetPositionWakesASleepingBody) {
    ofxBox2dCircle ball = makeBall(1);
    // Box2D's SetTransform does not wake a body by itself, so waking has to be a separate effect
    // of setPosition.
    ball.body->SetAwake(false);
    ball.setPosition(60, 90);
    EXPECT_TRUE(ball.body->IsAwake());
}

TEST_F(ofxBox2dBaseShapeTest, SetPositionMovesAStaticBody) {
    ofxBox2dCircle goal = makeBall(0);
    goal.setPosition(300, 30);
    EXPECT_FLOAT_EQ(goal.getPosition().x, 300);
    EXPECT_FLOAT_EQ(goal.getPosition().y, 30);
}

// ---- Forces ----

TEST_F(ofxBox2dBaseShapeTest, AddForceIsInNewtonsAtTheOrigin) {
    ofxBox2dCircle ball = makeBall(1);
    // Box2D drops a force on a sleeping body unless it is woken as well, so starting asleep proves
    // that addForce wakes it.
    ball.body->SetAwake(false);
    ball.addForce(ofVec2f(3, -2), 2); // 6 N right, 4 N up
    EXPECT_TRUE(ball.body->IsAwake());
    kit.update();
    const float mass = ball.body->GetMass();
    const float dt = 1 / 60.0f;
    // With no gravity the velocity is force / mass * dt. The mass is pi * (1/3)^2, about 0.349 kg,
    // which gives 6 / 0.349 / 60, about 0.286 m/s.
    EXPECT_NEAR(ball.body->GetLinearVelocity().x, 6 / mass * dt, 1e-6);
    EXPECT_NEAR(ball.body->GetLinearVelocity().y, -4 / mass * dt, 1e-6);
    // The ball's centre of mass is its origin, so a force there has no lever arm and causes no
    // spin.
    EXPECT_EQ(ball.body->GetAngularVelocity(), 0);

    kit.update(); // forces last one step
    // Had the force stayed on the body, this step would have doubled the velocity to about 0.573
    // m/s.
    EXPECT_NEAR(ball.body->GetLinearVelocity().x, 6 / mass * dt, 1e-6);
}

// ---- User data ----

TEST_F(ofxBox2dBaseShapeTest, DataIsTheBodysUserData) {
    ofxBox2dCircle ball = makeBall(1);
    EXPECT_EQ(ball.getData(), nullptr);
    // Only the address matters; the record's value is never read.
    int record = 0;
    ball.setData(&record);
    EXPECT_EQ(ball.getData(), &record);
    // Box2D stores user data as an integer, so the address is cast before comparing.
    EXPECT_EQ(ball.body->GetUserData().pointer, reinterpret_cast<uintptr_t>(&record));
}

// ---- Destroying ----

TEST_F(ofxBox2dBaseShapeTest, DestroyRemovesTheBodyOnce) {
    ofxBox2dCircle ball = makeBall(1);
    // The second ball keeps the count at 1, so a repeated destroy that removed another body would
    // show up as 0.
    ofxBox2dCircle other = makeBall(1);
    ball.destroy();
    EXPECT_FALSE(ball.isBody());
    EXPECT_EQ(kit.getBodyCount(), 1);
    ball.destroy();
    EXPECT_EQ(kit.getBodyCount(), 1);
    EXPECT_TRUE(other.isBody());
}

TEST_F(ofxBox2dBaseShapeTest, WithoutABodyEveryCallIsHarmless) {
    // No setup is called, so there is no body behind the wrapper; the setters must do nothing and
    // the getters must answer zero or null.
    ofxBox2dCircle ball;
    ball.setPosition(10, 10);
    ball.addForce(ofVec2f(1, 1), 1);
    ball.setData(&ball);
    ball.destroy();
    ball.draw();
    EXPECT_FALSE(ball.isBody());
    EXPECT_EQ(ball.getPosition(), ofVec2f(0, 0));
    EXPECT_EQ(ball.getRotation(), 0);
    // setData had no body to store the pointer on, so it is not remembered.
    EXPECT_EQ(ball.getData(), nullptr);
}

// A contact listener that tries to destroy a shape while the world is stepping, when Box2D is
// locked against removing bodies. The shape pointer must be set before the first contact.
struct DestroyOnContact {
    ofxBox2dBaseShape* shape = nullptr;
    void onStart(ofxBox2dContactArgs&) { shape->destroy(); }
};

TEST_F(ofxBox2dBaseShapeTest, DestroyInsideAStepIsRefusedWithAnError) {
    ofxBox2dCircle ball = makeBall(1);
    ofxBox2dCircle touching = makeBall(1);
    DestroyOnContact handler{&touching};
    ofAddListener(kit.contactStartEvents, &handler, &DestroyOnContact::onStart);
    // The error log goes to standard output, so capturing starts just before the step that
    // triggers it.
    testing::internal::CaptureStdout();
    kit.update();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[error]"), std::string::npos) << log;
    // Refusing leaves the wrapper attached and both bodies in the world.
    EXPECT_TRUE(touching.isBody());
    EXPECT_EQ(kit.getBodyCount(), 2);
}

} // namespace

/*
 * Checks how a circle is built and how it is pulled toward a point. One shared ball already has
 * its physics values but no body; each test calls setup itself, with the world and pixel sizes it
 * needs. The setup tests then read the Box2D fixture in metres, while the attraction tests take
 * one step and compare velocities.
 */
#include "KitTestSupport.h"
#include "ofxBox2d.h"
#include <gtest/gtest.h>

namespace {

class ofxBox2dCircleTest : public WeightlessWorld {
protected:
    // The base version has to run, as it creates the world the tests pass to setup.
    void SetUp() override {
        WeightlessWorld::SetUp();
        ball.setPhysics(1, 0.5f, 0.5f);
    }

    ofxBox2dCircle ball;
};

// ---- Setup ----

TEST_F(ofxBox2dCircleTest, OneCircleFixtureCentredAtThePointInPixels) {
    ball.setup(kit.world, 236, 30, 55);
    ASSERT_TRUE(ball.isBody());
    EXPECT_FLOAT_EQ(ball.body->GetPosition().x, 236 / kPixelsPerMetre);
    EXPECT_FLOAT_EQ(ball.body->GetPosition().y, 30 / kPixelsPerMetre);
    // The wrapper answers in pixels, while the fixture below holds 55 / 30, about 1.83 m.
    EXPECT_EQ(ball.getRadius(), 55);
    const b2Fixture* fixture = ball.body->GetFixtureList();
    ASSERT_EQ(fixture->GetType(), b2Shape::e_circle);
    EXPECT_EQ(fixture->GetNext(), nullptr);
    EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 55 / kPixelsPerMetre);
    // The circle has no offset inside the body, so the body's position is the ball's centre.
    EXPECT_EQ(static_cast<const b2CircleShape*>(fixture->GetShape())->m_p, b2Vec2(0, 0));
}

TEST_F(ofxBox2dCircleTest, EverySetupMakesANewBodyAndKeepsTheOld) {
    ball.setup(kit.world, 100, 30, 60);
    // The wrapper is about to switch to the new body, so this pointer is the only direct way left
    // to look at the old one.
    b2Body* first = ball.body;
    ball.setup(kit.world, 200, 40, 65);
    EXPECT_NE(ball.body, first);
    EXPECT_EQ(kit.getBodyCount(), 2);
    EXPECT_EQ(ball.getRadius(), 65);
    EXPECT_FLOAT_EQ(first->GetPosition().x, 100 / kPixelsPerMetre);
}

TEST_F(ofxBox2dCircleTest, ANullWorldLogsAndMakesNothing) {
    testing::internal::CaptureStdout();
    ball.setup(nullptr, 100, 30, 60);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[error]"), std::string::npos) << log;
    EXPECT_NE(log.find("b2World is null"), std::string::npos) << log;
    EXPECT_FALSE(ball.isBody());
}

// ---- Attraction ----

TEST_F(ofxBox2dCircleTest, AttractionIsASpringPullInMetresAtTheCentre) {
    ball.setup(kit.world, 300, 300, 10);
    // Asleep at first, so the pull must also wake the ball to have an effect.
    ball.body->SetAwake(false);
    ball.addAttractionPoint(330, 360, 2); // 1 m right and 2 m down: (2, 4) N
    EXPECT_TRUE(ball.body->IsAwake());
    kit.update();
    const float mass = ball.body->GetMass();
    const float dt = 1 / 60.0f;
    EXPECT_NEAR(ball.body->GetLinearVelocity().x, 2 / mass * dt, 1e-6);
    EXPECT_NEAR(ball.body->GetLinearVelocity().y, 4 / mass * dt, 1e-6);
    EXPECT_EQ(ball.body->GetAngularVelocity(), 0);
}

TEST_F(ofxBox2dCircleTest, AttractionToAVectorEqualsAttractionToItsCoordinates) {
    ofxBox2dCircle twin;
    twin.setPhysics(1, 0.5f, 0.5f);
    ball.setup(kit.world, 100, 100, 10);
    // Twin sits 300 px lower, far enough not to touch, and its target is shifted equally. Both
    // offsets are (-60, 30) px, or (-2, 1) m, so both pulls are (-1, 0.5) N.
    twin.setup(kit.world, 100, 400, 10);
    ball.addAttractionPoint(ofVec2f(40, 130), 0.5f);
    twin.addAttractionPoint(40, 430, 0.5f);
    kit.update();
    EXPECT_FLOAT_EQ(ball.body->GetLinearVelocity().x, twin.body->GetLinearVelocity().x);
    EXPECT_FLOAT_EQ(ball.body->GetLinearVelocity().y, twin.body->GetLinearVelocity().y);
    // Without this the two comparisons would also pass if neither ball moved.
    EXPECT_LT(ball.body->GetLinearVelocity().x, 0);
}

} // namespace

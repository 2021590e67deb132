/*
 * Checks that a joint links two bodies at their centres of mass, either as a spring or as a rigid
 * rod. The helpers return raw bodies that the world keeps after their wrappers are gone. Most
 * tests inspect the Box2D distance joint straight after setup, without stepping. The spring test
 * instead displaces one body and follows the distance between the two through a simulated second.
 */
#include "KitTestSupport.h"
#include "ofxBox2d.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

class ofxBox2dJointTest : public WeightlessWorld {
protected:
    // The local wrapper only builds the body; the caller keeps a pointer into kit.world.
    b2Body* ball(float x, float y) {
        ofxBox2dCircle circle;
        circle.setPhysics(0.7f, 0.3f, 0.7f);
        circle.setup(kit.world, x, y, 10);
        return circle.body;
    }

    // A body whose centre of mass is away from its origin.
    b2Body* triangle(float x, float y) {
        // The corners average to (4, 8.33) px, which puts the centre of mass about 0.31 m from the
        // origin. The first point is repeated because a solid polygon drops the last one.
        ofxBox2dPolygon polygon;
        polygon.setPhysics(0.7f, 0.3f, 0.7f);
        polygon.addVertex(0, 30);
        polygon.addVertex(-15, -30);
        polygon.addVertex(27, 25);
        polygon.addVertex(0, 30);
        // An outline becomes a chain of edges unless this is cleared before create.
        polygon.bIsEdgeChain = false;
        polygon.create(kit.world);
        // Moving needs a body, so it comes after create.
        polygon.setPosition(x, y);
        return polygon.body;
    }
};

// ---- Setup ----

TEST_F(ofxBox2dJointTest, AnchorsAtTheCentresOfMassAndRestsAtTheirDistance) {
    b2Body* a = triangle(100, 100);
    b2Body* b = ball(160, 180);
    // If the two points coincided, the test could not tell anchoring at the centre of mass from
    // anchoring at the origin.
    ASSERT_GT(a->GetLocalCenter().Length(), 0.1f);
    ofxBox2dJoint joint;
    joint.setup(kit.world, a, b, 4.0f, 0.5f, true);
    ASSERT_NE(joint.joint, nullptr);
    EXPECT_EQ(joint.joint->GetType(), e_distanceJoint);
    EXPECT_EQ(kit.world->GetJointCount(), 1);
    EXPECT_LT(b2Distance(joint.joint->GetAnchorA(), a->GetWorldCenter()), 1e-6f);
    EXPECT_LT(b2Distance(joint.joint->GetAnchorB(), b->GetWorldCenter()), 1e-6f);
    // The triangle's centre is at about (104, 108.3), so the length is about 91 px, not the 100 px
    // between the two origins.
    EXPECT_FLOAT_EQ(joint.getLength(),
                    b2Distance(a->GetWorldCenter(), b->GetWorldCenter()) * kPixelsPerMetre);
    EXPECT_TRUE(joint.joint->GetCollideConnected());
}

TEST_F(ofxBox2dJointTest, FrequencyAndDampingRatioBecomeBox2dStiffness) {
    b2Body* a = ball(100, 100);
    // A partner of different mass makes the stiffness depend on both bodies, not just one.
    b2Body* b = triangle(100, 140);
    ofxBox2dJoint joint;
    joint.setup(kit.world, a, b, 4.0f, 0.5f, false);
    auto* distance = static_cast<b2DistanceJoint*>(joint.joint);
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, 4.0f, 0.5f, a, b);
    EXPECT_FLOAT_EQ(distance->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(distance->GetDamping(), damping);
    // The spring can only act between these limits; were they equal to the length, the joint would
    // be rigid whatever its stiffness.
    EXPECT_LT(distance->GetMinLength(), distance->GetLength());
    EXPECT_GT(distance->GetMaxLength(), 1e6f);
    EXPECT_FALSE(joint.joint->GetCollideConnected());
}

TEST_F(ofxBox2dJointTest, DefaultsAreTenHertzHalfDampedAndColliding) {
    b2Body* a = ball(100, 100);
    b2Body* b = ball(100, 140);
    ofxBox2dJoint joint;
    joint.setup(kit.world, a, b);
    float stiffness = 0, damping = 0;
    b2LinearStiffness(stiffness, damping, 10, 0.5f, a, b);
    EXPECT_FLOAT_EQ(static_cast<b2DistanceJoint*>(joint.joint)->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(static_cast<b2DistanceJoint*>(joint.joint)->GetDamping(), damping);
    EXPECT_TRUE(joint.joint->GetCollideConnected());
}

TEST_F(ofxBox2dJointTest, ZeroFrequencyMakesARigidRod) {
    ofxBox2dJoint joint;
    joint.setup(kit.world, ball(100, 100), ball(100, 160), 0, 0);
    auto* distance = static_cast<b2DistanceJoint*>(joint.joint);
    // Equal limits leave the length no room to change, which is what makes the rod rigid.
    EXPECT_FLOAT_EQ(distance->GetMinLength(), distance->GetLength());
    EXPECT_FLOAT_EQ(distance->GetMaxLength(), distance->GetLength());
}

TEST_F(ofxBox2dJointTest, ANullBodyOrWorldLogsAndMakesNoJoint) {
    b2Body* a = ball(100, 100);
    // The first round has a null body and the second a null world. The second passes a valid body
    // twice, so only the world can be the reason for refusing.
    for (int i = 0; i < 2; ++i) {
        ofxBox2dJoint joint;
        testing::internal::CaptureStdout();
        if (i == 0)
            joint.setup(kit.world, a, nullptr);
        else
            joint.setup(nullptr, a, a);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("[error]"), std::string::npos) << log;
        EXPECT_EQ(joint.joint, nullptr);
        EXPECT_EQ(joint.getLength(), 0);
    }
    EXPECT_EQ(kit.world->GetJointCount(), 0);
}

// ---- Spring ----

TEST_F(ofxBox2dJointTest, TheSpringPullsAndPushesTowardTheRestLength) {
    struct Case {
        const char* name;
        float offset; // metres moved away from the rest length
    };
    // From a rest length of 3 m, the stretched case starts at 4 m and the compressed one at 2 m.
    for (Case c : {Case{"stretched", 1.0f}, Case{"compressed", -1.0f}}) {
        // A new world removes the previous case's bodies. Init also restores gravity and the frame
        // rate, so both are set again after it.
        kit.init();
        kit.world->SetGravity(b2Vec2(0, 0));
        // At 600 steps a second, the 600 updates below last one second, a full period of the 1 Hz
        // spring.
        kit.fps = 600;
        b2Body* a = ball(100, 100);
        b2Body* b = ball(190, 100); // 3 m apart
        ofxBox2dJoint joint;
        joint.setup(kit.world, a, b, 1, 0, false);
        const float rest = 3;
        // The move must follow joint setup, which takes its rest length from the distance at that
        // moment.
        b->SetTransform(b2Vec2(190 / kPixelsPerMetre + c.offset, 100 / kPixelsPerMetre), 0);

        kit.update();
        const float afterOneStep = b2Distance(a->GetPosition(), b->GetPosition());
        // After 1/600 s a soft spring has hardly moved and keeps over 90% of the offset; a rigid
        // joint would have closed it.
        EXPECT_GT(std::abs(afterOneStep - rest), 0.9f * std::abs(c.offset)) << c.name << ": soft";

        float shortest = afterOneStep, longest = afterOneStep;
        for (int i = 0; i < 600; ++i) {
            kit.update();
            const float length = b2Distance(a->GetPosition(), b->GetPosition());
            shortest = std::min(shortest, length);
            longest = std::max(longest, length);
        }
        // Undamped, it swings through the rest length to the other side.
        EXPECT_LT(shortest, rest - 0.5f * std::abs(c.offset)) << c.name;
        // The half that matters depends on the case: the stretched spring must get below 2.5 m,
        // the compressed one above 3.5 m. The other limit is met from the start.
        EXPECT_GT(longest, rest + 0.5f * std::abs(c.offset)) << c.name;
    }
}

} // namespace

/*
 * Checks the kit as a whole: creating and stepping a world, its bounds, its contact events and
 * dragging bodies with the mouse. World tests build their own kit, while contact and grabbing
 * tests share fixtures that attach listeners after init. Mouse input goes through the global
 * openFrameworks events, which a kit hears only once it is registered. Contacts are reported while
 * the world steps or a body is destroyed, and a recorder copies them for later checks. Several
 * tests call init twice or destroy a held body, to show that no old state carries over.
 */
#include "ofxBox2d.h"
#include "KitTestSupport.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

b2Vec2 metres(float x, float y) {
    return {x / kPixelsPerMetre, y / kPixelsPerMetre};
}

// The body stays in the kit's world even if the caller ignores the returned wrapper. The default
// density makes it dynamic; passing 0 makes it static.
ofxBox2dCircle makeBall(ofxBox2d& kit, float x, float y, float radius, float density = 1) {
    ofxBox2dCircle ball;
    ball.setPhysics(density, 0.5f, 0.3f);
    ball.setup(kit.world, x, y, radius);
    return ball;
}

// ---- World setup and stepping ----

TEST(ofxBox2dWorld, InitMakesAnEmptyWorldWithDownwardGravity) {
    ofxBox2d kit;
    kit.init();
    ASSERT_NE(kit.world, nullptr);
    // Positive y points down, as in pixel coordinates.
    EXPECT_EQ(kit.getGravity(), ofVec2f(0, 5));
    EXPECT_EQ(kit.getBodyCount(), 0);
    EXPECT_EQ(kit.fps, 60);
    EXPECT_TRUE(kit.world->GetAllowSleeping());
}

TEST(ofxBox2dWorld, WithoutInitThereIsNoWorldAndUpdateDoesNothing) {
    ofxBox2d kit;
    // Called before init on purpose: it must return without needing a world.
    kit.update();
    EXPECT_EQ(kit.world, nullptr);
    EXPECT_EQ(kit.getGravity(), ofVec2f(0, 0));
    EXPECT_EQ(kit.getBodyCount(), 0);
}

TEST(ofxBox2dWorld, SecondInitReplacesTheWorld) {
    ofxBox2d kit;
    kit.init();
    // The result is dropped because only the body count matters here.
    makeBall(kit, 100, 100, 10);
    // Changed so that the check for 60 below proves init resets it.
    kit.fps = 30;
    kit.init();
    EXPECT_EQ(kit.getBodyCount(), 0);
    EXPECT_EQ(kit.fps, 60);
    // One step on the replacement world shows that it can still run after the swap.
    kit.update();
}

TEST(ofxBox2dWorld, EachUpdateAdvancesOneOverFpsSeconds) {
    for (float fps : {30.0f, 60.0f, 1000.0f}) {
        ofxBox2d kit;
        kit.init();
        kit.fps = fps;
        ofxBox2dCircle ball = makeBall(kit, 100, 100, 10);
        kit.update();
        // One step of gravity adds 5 * dt: about 0.083 m/s at 60 fps and 0.005 m/s at 1000.
        EXPECT_NEAR(ball.body->GetLinearVelocity().y, 5 / fps, 1e-6) << "fps " << fps;
        EXPECT_EQ(ball.body->GetLinearVelocity().x, 0);
        kit.update();
        EXPECT_NEAR(ball.body->GetLinearVelocity().y, 2 * 5 / fps, 1e-6) << "fps " << fps;
    }
}

// ---- Bounds ----

TEST(ofxBox2dBounds, OneStaticBodyWithFourTwoSidedEdgesAlongTheRectangle) {
    ofxBox2d kit;
    kit.init();
    // The left and top are -100, so the right side is at -100 + 673 = 573 and the bottom at -100 +
    // 816 = 716.
    kit.createBounds(ofRectangle(-100, -100, 673, 816));
    ASSERT_EQ(kit.getBodyCount(), 1);
    // The list's head is the bounds body, since the count above proved there is just one.
    b2Body* bounds = kit.world->GetBodyList();
    EXPECT_EQ(bounds->GetType(), b2_staticBody);

    // Every rectangle corner is the end of exactly two edges.
    const b2Vec2 corners[] = {metres(-100, -100), metres(573, -100), metres(573, 716),
                              metres(-100, 716)};
    // Counting ends at each corner proves the edges form a closed loop, whatever their order or
    // direction.
    int cornerEnds[4] = {0, 0, 0, 0};
    int edges = 0;
    for (b2Fixture* f = bounds->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        ASSERT_EQ(f->GetType(), b2Shape::e_edge);
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        // Two-sided edges hold bodies in whichever side they come from.
        EXPECT_FALSE(edge->m_oneSided);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
        EXPECT_EQ(f->GetRestitution(), 0);
        for (int c = 0; c < 4; ++c)
            for (const b2Vec2& end : {edge->m_vertex1, edge->m_vertex2})
                if (b2Distance(end, corners[c]) < 1e-5f)
                    ++cornerEnds[c];
        ++edges;
    }
    EXPECT_EQ(edges, 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(cornerEnds[c], 2) << "corner " << c;
}

TEST(ofxBox2dBounds, ABallFallsAndComesToRestOnTheFloor) {
    ofxBox2d kit;
    kit.init();
    kit.createBounds(ofRectangle(-100, -100, 673, 816));
    ofxBox2dCircle ball = makeBall(kit, 236, 300, 10);
    // Ten seconds in all. The fall of 406 px, about 13.5 m, takes roughly 2.3 s at 5 m/s^2, which
    // leaves the rest for the bounces to die down.
    for (int i = 0; i < 600; ++i)
        kit.update();
    // The ball rests with its centre one radius above the floor.
    EXPECT_NEAR(ball.getPosition().y, 716 - 10, 0.5);
    EXPECT_NEAR(ball.getPosition().x, 236, 0.5);
}

// ---- Contact events ----

struct ContactRecorder {
    // Arguments arrive by reference, so copies are stored to be read after the callback has
    // returned.
    std::vector<ofxBox2dContactArgs> starts;
    std::vector<ofxBox2dContactArgs> ends;
    void onStart(ofxBox2dContactArgs& args) { starts.push_back(args); }
    void onEnd(ofxBox2dContactArgs& args) { ends.push_back(args); }
};

class ofxBox2dContacts : public ::testing::Test {
protected:
    void SetUp() override {
        kit.init();
        // Without gravity the balls move only as each test tells them to, and any contact comes
        // from that.
        kit.world->SetGravity(b2Vec2(0, 0));
        // Listening starts before the balls exist, so no contact of theirs can be missed.
        ofAddListener(kit.contactStartEvents, &recorder, &ContactRecorder::onStart);
        ofAddListener(kit.contactEndEvents, &recorder, &ContactRecorder::onEnd);
        left = makeBall(kit, 100, 100, 10);
        right = makeBall(kit, 160, 100, 10);
    }

    // Sends the two balls at each other from 60 pixels apart and lets them
    // bounce off for a second.
    void collideOnce() {
        // setPosition clears linear velocity, so both moves have to come before the speeds are
        // set.
        left.setPosition(100, 100);
        right.setPosition(160, 100);
        // The gap between the surfaces is 60 - 20 = 40 px, or 1.33 m, and closes at 6 m/s. They
        // meet after about 0.22 s, leaving most of the second to separate.
        left.body->SetLinearVelocity(b2Vec2(3, 0));
        right.body->SetLinearVelocity(b2Vec2(-3, 0));
        for (int i = 0; i < 60; ++i)
            kit.update();
    }

    // Either order is accepted, since Box2D does not promise which fixture of a pair comes first.
    bool isThePair(const ofxBox2dContactArgs& args) const {
        b2Fixture* l = left.body->GetFixtureList();
        b2Fixture* r = right.body->GetFixtureList();
        return (args.a == l && args.b == r) || (args.a == r && args.b == l);
    }

    ofxBox2d kit;
    ContactRecorder recorder;
    ofxBox2dCircle left, right;
};

TEST_F(ofxBox2dContacts, StartFiresOncePerMeetingWithBothFixtures) {
    collideOnce();
    ASSERT_EQ(recorder.starts.size(), 1u);
    EXPECT_TRUE(isThePair(recorder.starts[0]));
    ASSERT_EQ(recorder.ends.size(), 1u);
    EXPECT_TRUE(isThePair(recorder.ends[0]));

    // A second meeting must report again, so having seen the pair before does not silence it.
    collideOnce();
    EXPECT_EQ(recorder.starts.size(), 2u);
    EXPECT_EQ(recorder.ends.size(), 2u);
}

TEST_F(ofxBox2dContacts, ARestingContactStartsOnlyOnce) {
    kit.world->SetGravity(b2Vec2(0, 5));
    kit.createBounds(ofRectangle(-100, -100, 673, 816));
    // Box2D uses the larger restitution of the two fixtures; the floor's is 0, so the ball's must
    // be 0 as well.
    left.body->GetFixtureList()->SetRestitution(0); // lands without bouncing
    // The other ball would land too and add a start of its own.
    right.destroy();
    // Five seconds: the fall of 606 px, about 20 m, takes some 2.8 s, and the ball then lies on
    // the floor for the remaining time without a new start.
    for (int i = 0; i < 300; ++i)
        kit.update();
    EXPECT_EQ(recorder.starts.size(), 1u);
    EXPECT_TRUE(recorder.ends.empty());
}

TEST_F(ofxBox2dContacts, DestroyingATouchingBodyEndsItsContact) {
    left.setPosition(100, 100);
    // The centres are 15 px apart, less than the 20 px of both radii, so one step is enough to
    // report contact.
    right.setPosition(115, 100); // overlapping
    kit.update();
    ASSERT_EQ(recorder.starts.size(), 1u);
    right.destroy();
    // The end arrives during destroy itself, with no further update.
    EXPECT_EQ(recorder.ends.size(), 1u);
}

// ---- Mouse grabbing ----

class ofxBox2dGrabbing : public ::testing::Test {
protected:
    void SetUp() override {
        kit.init();
        kit.registerGrabbing();
        bodiesBefore = kit.getBodyCount();
    }

    // Static, since it only notifies the global event; the kit reacts inside notify, so results
    // can be checked straight after without a step.
    static void press(int x, int y) {
        ofMouseEventArgs mouse{x, y, 0};
        ofEvents().mousePressed.notify(mouse);
    }
    static void drag(int x, int y) {
        ofMouseEventArgs mouse{x, y, 0};
        ofEvents().mouseDragged.notify(mouse);
    }
    static void release(int x, int y) {
        ofMouseEventArgs mouse{x, y, 0};
        ofEvents().mouseReleased.notify(mouse);
    }

    // Null means nothing is held. Going through the world's list checks the joint itself,
    // independent of any pointer the kit keeps.
    b2MouseJoint* mouseJoint() const {
        for (b2Joint* j = kit.world->GetJointList(); j != nullptr; j = j->GetNext())
            if (j->GetType() == e_mouseJoint)
                return static_cast<b2MouseJoint*>(j);
        return nullptr;
    }

    ofxBox2d kit;
    int bodiesBefore = 0;
};

TEST_F(ofxBox2dGrabbing, TheFirstPressAddsOneAnchorBodyWhetherItGrabsOrNot) {
    press(10, 10); // empty space
    EXPECT_EQ(kit.getBodyCount(), bodiesBefore + 1);
    EXPECT_EQ(kit.world->GetJointCount(), 0);
    // Nothing is held, so this must pass without effect and leave the anchor in place.
    release(10, 10);

    ofxBox2dCircle ball = makeBall(kit, 200, 200, 20);
    press(200, 200);
    // The second press reuses the first anchor instead of adding another.
    EXPECT_EQ(kit.getBodyCount(), bodiesBefore + 2); // the anchor and the ball
    EXPECT_EQ(kit.world->GetJointCount(), 1);
}

TEST_F(ofxBox2dGrabbing, APressOnADynamicBodyHoldsItWithAMouseJoint) {
    ofxBox2dCircle ball = makeBall(kit, 200, 200, 20);
    ball.body->SetAwake(false);
    // Pressed 5 px off the centre on both axes but inside the radius, so the target must be the
    // mouse point and not the ball's position.
    press(205, 195);
    b2MouseJoint* joint = mouseJoint();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetBodyB(), ball.body);
    EXPECT_EQ(joint->GetBodyA()->GetType(), b2_staticBody);
    EXPECT_NEAR(joint->GetTarget().x, 205 / kPixelsPerMetre, 1e-6);
    EXPECT_NEAR(joint->GetTarget().y, 195 / kPixelsPerMetre, 1e-6);
    // The limit grows with mass, so heavy and light bodies follow alike. This ball weighs pi *
    // (2/3)^2, about 1.4 kg, which allows about 1396 N.
    EXPECT_FLOAT_EQ(joint->GetMaxForce(), 1000 * ball.body->GetMass());
    float stiffness = 0, damping = 0;
    // The anchor is static and has no mass, so the ball's mass alone decides the stiffness.
    b2LinearStiffness(stiffness, damping, 5, 0.7f, joint->GetBodyA(), ball.body);
    EXPECT_FLOAT_EQ(joint->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(joint->GetDamping(), damping);
    EXPECT_TRUE(ball.body->IsAwake());
}

TEST_F(ofxBox2dGrabbing, DraggingMovesTheHeldBodyAndReleaseLetsGo) {
    ofxBox2dCircle ball = makeBall(kit, 200, 200, 20);
    press(200, 200);
    drag(300, 150);
    for (int i = 0; i < 120; ++i)
        kit.update();
    // Gravity is still on, so the spring holds the ball slightly low; 3 px leaves room for that.
    EXPECT_NEAR(ball.getPosition().x, 300, 3);
    EXPECT_NEAR(ball.getPosition().y, 150, 3);

    const int bodies = kit.getBodyCount();
    release(300, 150);
    EXPECT_EQ(kit.world->GetJointCount(), 0);
    EXPECT_EQ(kit.getBodyCount(), bodies); // the anchor stays
    for (int i = 0; i < 60; ++i)
        kit.update();
    // Free fall for a second at 5 m/s^2 covers about 2.5 m, or 75 px, well past this limit.
    EXPECT_GT(ball.getPosition().y, 160); // falls once let go
}

TEST_F(ofxBox2dGrabbing, StaticBodiesAreNeverGrabbed) {
    // Density 0 makes the circle static, and the press is right at its centre, so only its type
    // can prevent a grab.
    ofxBox2dCircle goal = makeBall(kit, 200, 200, 40, 0);
    kit.createBounds(ofRectangle(-100, -100, 673, 816));
    press(200, 200);
    EXPECT_EQ(kit.world->GetJointCount(), 0);
}

TEST_F(ofxBox2dGrabbing, APressWhileHoldingDoesNothing) {
    ofxBox2dCircle first = makeBall(kit, 200, 200, 20);
    ofxBox2dCircle second = makeBall(kit, 400, 200, 20);
    press(200, 200);
    press(400, 200);
    EXPECT_EQ(kit.world->GetJointCount(), 1);
    ASSERT_NE(mouseJoint(), nullptr);
    // The joint still holds the first ball, so the second press neither replaced nor moved the
    // grab.
    EXPECT_EQ(mouseJoint()->GetBodyB(), first.body);
}

TEST_F(ofxBox2dGrabbing, DestroyingTheHeldBodyEndsTheDrag) {
    ofxBox2dCircle ball = makeBall(kit, 200, 200, 20);
    press(200, 200);
    ASSERT_EQ(kit.world->GetJointCount(), 1);
    // Box2D removes a body's joints along with it, so the kit has to forget its mouse joint at
    // this point.
    ball.destroy();
    EXPECT_EQ(kit.world->GetJointCount(), 0);
    // Drag, step and release would all reach the vanished joint if the kit still remembered it.
    drag(250, 250);
    kit.update();
    release(250, 250);
    EXPECT_EQ(kit.world->GetJointCount(), 0);

    // The next press grabs again.
    ofxBox2dCircle next = makeBall(kit, 100, 100, 20);
    press(100, 100);
    ASSERT_NE(mouseJoint(), nullptr);
    EXPECT_EQ(mouseJoint()->GetBodyB(), next.body);
}

TEST_F(ofxBox2dGrabbing, ANewWorldEndsTheDrag) {
    ofxBox2dCircle ball = makeBall(kit, 200, 200, 20);
    press(200, 200);
    // The old world goes with its ball, anchor and joint, so the drag and release after this must
    // not touch any of them.
    kit.init();
    drag(250, 250);
    release(250, 250);
    // Empty space, so the one body counted next can only be an anchor; had the old one been
    // remembered, the count would be 0.
    press(10, 10);
    EXPECT_EQ(kit.getBodyCount(), 1); // a fresh anchor in the new world
}

TEST(ofxBox2dGrabbingSetup, OnlyARegisteredKitListensAndItsDestructorStops) {
    // The events are global and may already have listeners, so the test compares against these
    // counts instead of 0.
    const std::size_t pressed = ofEvents().mousePressed.size();
    const std::size_t dragged = ofEvents().mouseDragged.size();
    const std::size_t released = ofEvents().mouseReleased.size();
    {
        ofxBox2d silent;
        silent.init();
        ofMouseEventArgs mouse{10, 10, 0};
        ofEvents().mousePressed.notify(mouse);
        // A kit that heard the press would have added an anchor body.
        EXPECT_EQ(silent.getBodyCount(), 0);

        ofxBox2d kit;
        kit.init();
        kit.registerGrabbing();
        // Registering twice must add each listener once, or a single press would be handled twice.
        kit.registerGrabbing();
        EXPECT_EQ(ofEvents().mousePressed.size(), pressed + 1);
        EXPECT_EQ(ofEvents().mouseDragged.size(), dragged + 1);
        EXPECT_EQ(ofEvents().mouseReleased.size(), released + 1);
    }
    // Both kits were destroyed at the end of the block, and the counts are back where they began.
    EXPECT_EQ(ofEvents().mousePressed.size(), pressed);
    EXPECT_EQ(ofEvents().mouseDragged.size(), dragged);
    EXPECT_EQ(ofEvents().mouseReleased.size(), released);
}

} // namespace

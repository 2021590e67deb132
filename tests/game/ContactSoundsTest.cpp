#include "GameFixture.h"

namespace {
class ContactSounds : public GameFixtureOf<SoundCountingApp> {
protected:
    /// A ball with its record, freed by the fixture.
    ofxBox2dCircle* ball(b2World* world, float x, float y, float bounce = 0.9f) {
        auto* shape = new ofxBox2dCircle();
        shape->setPhysics(0.1f, bounce, 0.5f);
        shape->setup(world, x, y, 10);
        shape->setData(new BallRecord());
        owned.push_back(shape);
        return shape;
    }
    void steps(int count, ofxBox2d& world) {
        for (int i = 0; i < count; ++i)
            world.update();
    }
    void TearDown() override {
        for (ofxBox2dCircle* shape : owned) {
            delete static_cast<BallRecord*>(shape->getData());
            shape->destroy();
            delete shape;
        }
        GameFixtureOf<SoundCountingApp>::TearDown();
    }
    std::vector<ofxBox2dCircle*> owned;
};

TEST_F(ContactSounds, TwoBallsThatMeetSoundTwiceEachTimeTheyMeet) {
    stage()->SetGravity(b2Vec2(0, 0));
    ofxBox2dCircle* a = ball(stage(), 150, 300);
    ofxBox2dCircle* b = ball(stage(), 250, 300);
    for (int meeting = 1; meeting <= 2; ++meeting) {
        a->setPosition(150, 300);
        b->setPosition(250, 300);
        a->body->SetLinearVelocity(b2Vec2(2, 0));
        b->body->SetLinearVelocity(b2Vec2(-2, 0));
        steps(60, level().stageWorld); // they meet and bounce apart
        EXPECT_EQ(app.contactSounds, 2 * meeting);
    }
}

TEST_F(ContactSounds, OnlyBallsInCircleContactsSound) {
    struct Case {
        const char* underneath;
        int sounds;
    };
    // Each case drops a ball onto one thing lying on the floor (y 716), in
    // its own column of the window so that what stays cannot interfere.
    const Case cases[] = {
        {"goal", 1}, {"former goal", 1}, {"book", 0}, {"triangle", 0}, {"head", 1}};
    float x = 40;
    for (const Case& c : cases) {
        x += 80;
        app.contactSounds = 0;
        std::string what = c.underneath;
        if (what == "goal" || what == "former goal") {
            level().goal.setup(stage(), x, 690, 20);
            if (what == "former goal")
                level().goal.setup(stage(), x, -50, 20);
        } else if (what == "book") {
            ofxBox2dRect* book = new ofxBox2dRect();
            book->setPhysics(1, 0, 0.5f);
            book->setup(stage(), x, 700, 20, 16);
            level().books.push_back(book);
        } else if (what == "triangle") {
            ofxBox2dPolygon* triangle = new ofxBox2dPolygon();
            triangle->bIsEdgeChain = false;
            for (ofVec2f p : {ofVec2f(-20, 16), ofVec2f(0, -16), ofVec2f(20, 16), ofVec2f(-20, 16)})
                triangle->addVertex(p.x, p.y);
            triangle->setPhysics(1, 0, 0.5f);
            triangle->create(stage());
            triangle->setPosition(x, 700);
            level().triangles.push_back(triangle);
        }
        ofVec2f drop(x, 600);
        if (what == "head") {
            // The ragdoll's joints would pull a moved head away: let it
            // settle where it lies and drop the ball right onto the head.
            steps(120, level().stageWorld);
            drop = player().head.getPosition() - ofVec2f(0, 30);
        }
        ofxBox2dCircle* dropped = ball(stage(), drop.x, drop.y, 0);
        // The sounds of the first touch (a small head may be touched again).
        for (int i = 0; i < 90 && app.contactSounds == 0; ++i)
            level().stageWorld.update();
        EXPECT_EQ(app.contactSounds, c.sounds) << c.underneath;
        dropped->setPosition(x, -2000); // out of everything's way
    }
}

TEST_F(ContactSounds, HeadOnTheGoalIsSilent) {
    ofVec2f goal = level().goal.getPosition();
    player().head.setPosition(goal.x, goal.y + level().goal.getRadius());
    steps(5, level().stageWorld);
    EXPECT_EQ(app.contactSounds, 0);
}

TEST_F(ContactSounds, ARestingContactSoundsOnce) {
    ball(stage(), 300, 706, 0);
    ball(stage(), 300, 686, 0); // resting on the first, without bounce
    steps(300, level().stageWorld);
    EXPECT_EQ(app.contactSounds, 2);
}

TEST_F(ContactSounds, TheEchoWorldIsSilent) {
    echo()->SetGravity(b2Vec2(0, 0));
    ofxBox2dCircle* a = ball(echo(), 150, 300);
    ofxBox2dCircle* b = ball(echo(), 250, 300);
    a->body->SetLinearVelocity(b2Vec2(2, 0));
    b->body->SetLinearVelocity(b2Vec2(-2, 0));
    steps(60, level().echoWorld);
    EXPECT_LT(a->body->GetLinearVelocity().x, 0); // they did meet and bounce
    EXPECT_EQ(app.contactSounds, 0);
}

TEST_F(ContactSounds, HundredsOfContactsInOneStepAllSound) {
    // A packed block of overlapping balls: every touching pair begins at once.
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 20; ++column)
            ball(stage(), 100 + 19.0f * column, 100 + 19.0f * row);
    level().stageWorld.update();
    EXPECT_GT(app.contactSounds, 1000);
    EXPECT_EQ(app.contactSounds % 2, 0);
}
} // namespace

/*
 * Checks the player of a running game: its two ragdolls, one in the stage world and one in the
 * echo world, the flags that keys set, and the force made from those flags. Control runs from
 * keyPressed to a flag, through update to the force, and from there to the velocity of the head.
 * The last suite follows that whole path by comparing two games, one of them with keys held. Both
 * games draw on the same global random generator, so the order of seeding and updating matters
 * there.
 */
#include "GameFixture.h"

namespace {
using PlayerBaseTest = GameFixture;

TEST_F(PlayerBaseTest, BothRagdollsStandAtTheStartPoint) {
    PlayerBase& p = player();
    EXPECT_EQ(p.startX, 10);
    EXPECT_EQ(p.startY, 511);
    EXPECT_EQ(p.force, ofVec2f(0, 0));
    EXPECT_EQ(p.forceLength, 0);
    EXPECT_FALSE(p.up || p.down || p.left || p.right || p.jump);
    for (ofxBox2dCircle* head : {&p.head, &p.echoHead}) {
        EXPECT_FLOAT_EQ(head->getPosition().x, 10);
        EXPECT_FLOAT_EQ(head->getPosition().y, 511);
        EXPECT_FLOAT_EQ(head->getRadius(), 5.92f);
    }
    EXPECT_NEAR(p.limbs[0].getPosition().y, 524.69, 1e-3);
    EXPECT_NEAR(p.echoLimbs[0].getPosition().y, 524.69, 1e-3);
    for (ofxBox2dPolygon* triangle : {&p.body, &p.echoBody}) {
        EXPECT_FLOAT_EQ(triangle->getPosition().x, 10);
        EXPECT_FLOAT_EQ(triangle->getPosition().y, 558);
        // The outline closes itself by repeating its first point, hence four points, while the
        // Box2D shape keeps only the three distinct corners.
        ASSERT_EQ(triangle->size(), 4u);
        EXPECT_EQ(triangle->getVertices().front(), triangle->getVertices().back());
        auto* polygon = static_cast<b2PolygonShape*>(triangle->body->GetFixtureList()->GetShape());
        EXPECT_EQ(polygon->m_count, 3);
        // Corners are relative to the body, not to the screen. They scale with a size of 12.58:
        // the third corner's y is 0.665078 of it, about 8.3667.
        EXPECT_NEAR(triangle->getVertices()[0].y, 12.58, 1e-4);
        EXPECT_NEAR(triangle->getVertices()[1].x, -5.147986, 1e-4);
        EXPECT_NEAR(triangle->getVertices()[2].y, 8.366687, 1e-4);
        EXPECT_EQ(triangle->body->GetType(), b2_dynamicBody);
    }
    EXPECT_NEAR(p.echoLimbs[2].getPosition().x, 35, 1e-4);
    EXPECT_NEAR(p.echoLimbs[3].getPosition().y, 563, 1e-4);
}

TEST_F(PlayerBaseTest, FiveJointsPerWorldWithTheirRestLengths) {
    // Only the third and fourth lengths differ between the worlds. The first, 13.69, is the drop
    // from the head at 511 to limb 0 at 524.69.
    const float mainLengths[5] = {13.69f, 9.25f, 9.25f, 10.7873f, 10.7873f};
    const float echoLengths[5] = {13.69f, 9.25f, 25, 39.4109f, 10.7873f};
    ASSERT_EQ(player().joints.size(), 5u);
    ASSERT_EQ(player().echoJoints.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(player().joints[i].getLength(), mainLengths[i], 1e-3) << i;
        EXPECT_NEAR(player().echoJoints[i].getLength(), echoLengths[i], 1e-3) << i;
        // A joint could have the right length and still sit in the wrong world, so the world is
        // checked separately.
        EXPECT_EQ(player().joints[i].joint->GetBodyA()->GetWorld(), stage());
        EXPECT_EQ(player().echoJoints[i].joint->GetBodyA()->GetWorld(), echo());
        EXPECT_TRUE(player().joints[i].joint->GetCollideConnected());
    }
    EXPECT_EQ(player().joints[0].joint->GetBodyA(), player().head.body);
    EXPECT_EQ(player().joints[4].joint->GetBodyB(), player().limbs[4].body);
    // The totals rule out joints that exist in a world without being listed in the player's
    // vectors.
    EXPECT_EQ(stage()->GetJointCount(), 5);
    EXPECT_EQ(echo()->GetJointCount(), 5);
}

TEST_F(PlayerBaseTest, WithoutAWorldTheGuardLineIsPrintedAndNothingBuilt) {
    Quillstack bare;
    LevelBase unset; // never set up: no physics world
    bare.levelBase = &unset;
    // Covers both ways to lack a world: no owner at all, and an owner whose level has none.
    for (Quillstack* owner : {static_cast<Quillstack*>(nullptr), &bare}) {
        PlayerBase p;
        testing::internal::CaptureStdout();
        p.setup(owner);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "in player base qstk is NULL\n");
        // The start point stays 0, 0 instead of 10, 511, so the guard must come before anything is
        // stored.
        EXPECT_EQ(p.startX, 0);
        EXPECT_EQ(p.startY, 0);
        EXPECT_TRUE(p.joints.empty());
        EXPECT_FALSE(p.head.isBody());
    }
}

struct KeyCase {
    int key;
    bool PlayerBase::*flag; // nullptr: the key sets no flag
};

// GoogleTest finds this overload through the argument's namespace; without it a failing case would
// be shown as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "key " << c.key;
}

class KeyTable : public GameFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, PressSetsAndReleaseClearsItsFlag) {
    bool PlayerBase::*flags[] = {&PlayerBase::up, &PlayerBase::down, &PlayerBase::left,
                                 &PlayerBase::right, &PlayerBase::jump};
    player().keyPressed(GetParam().key);
    // A null member pointer equals none of the five, so for a key without a flag this loop demands
    // that all of them be false.
    for (auto flag : flags)
        EXPECT_EQ(player().*flag, flag == GetParam().flag) << GetParam().key;
    player().keyReleased(GetParam().key);
    for (auto flag : flags)
        EXPECT_FALSE(player().*flag);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(KeyCase{'w', &PlayerBase::up}, KeyCase{OF_KEY_UP, &PlayerBase::up},
                      KeyCase{'s', &PlayerBase::down}, KeyCase{OF_KEY_DOWN, &PlayerBase::down},
                      KeyCase{'a', &PlayerBase::left}, KeyCase{OF_KEY_LEFT, &PlayerBase::left},
                      KeyCase{'d', &PlayerBase::right}, KeyCase{OF_KEY_RIGHT, &PlayerBase::right},
                      KeyCase{' ', &PlayerBase::jump}, KeyCase{'W', nullptr}, KeyCase{'A', nullptr},
                      KeyCase{'S', nullptr}, KeyCase{'D', nullptr}, KeyCase{'h', nullptr}));

// Each flag is a plain bool, not a count of held keys: releasing the arrow clears up although 'w'
// is still down.
TEST_F(PlayerBaseTest, KeysSharingAFlagDoNotCount) {
    player().keyPressed('w');
    player().keyPressed(OF_KEY_UP);
    player().keyReleased(OF_KEY_UP);
    EXPECT_FALSE(player().up);
}

TEST(PlayerBaseKeys, BeforeSetupEveryKeyClearsAllFlags) {
    PlayerBase p;
    // Two flags are raised first so that the check can tell clearing from doing nothing. Even left
    // stays false, though 'a' would set it after setup.
    p.up = p.jump = true;
    p.keyPressed('a');
    EXPECT_FALSE(p.up || p.down || p.left || p.right || p.jump);
}

class PlayerForce : public GameFixture {
protected:
    /// One update in silence with the given keys held, from `start`.
    ofVec2f updateWith(std::initializer_list<int> keys, ofVec2f start = {0, 0}) {
        // The force is overwritten before the update, so a test picks the exact state it starts
        // from. Keys are not released afterwards and stay held for a later call in the same test.
        player().force = start;
        for (int key : keys)
            player().keyPressed(key);
        player().update();
        return player().force;
    }
};

TEST_F(PlayerForce, SpaceAloneBecomesAnUpwardPushOfTwoAndAHalf) {
    ofVec2f f = updateWith({' '});
    EXPECT_FLOAT_EQ(f.x, 0);
    EXPECT_FLOAT_EQ(f.y, -2.5f);
    EXPECT_EQ(player().forceLength, 0); // measured before the keys
}

TEST_F(PlayerForce, DownAloneStaysDownward) {
    ofVec2f f = updateWith({'s'});
    EXPECT_FLOAT_EQ(f.x, 0);
    EXPECT_FLOAT_EQ(f.y, 2.5f);
}

// The sum passes the limit of 15.35 by only 0.35. Past it the result is the same upward 2.5 that
// Space gives, not a shortened downward force.
TEST_F(PlayerForce, DownBeyondTheVerticalLimitTurnsUpward) {
    // The shake eases 10 to 9.45; with the push 15.7 exceeds 3.07 x 5.
    ofVec2f f = updateWith({'s'}, {0, 10});
    EXPECT_FLOAT_EQ(f.y, -2.5f);
}

TEST_F(PlayerForce, OpposingKeysStillLimitTheLength) {
    ofVec2f f = updateWith({'a', 'd'}, {3, 4});
    // The opposing pushes cancel, yet holding them still triggers the limit: (3, 4) eases to
    // length 4.725 and is cut to 2.5, keeping its 3 to 4 direction, so about (1.5, 2).
    EXPECT_NEAR(f.length(), 2.5, 1e-5);
    EXPECT_NEAR(f.x / f.y, 0.75, 1e-5);
    EXPECT_NEAR(player().forceLength, 4.725, 1e-4);
}

TEST_F(PlayerForce, WithoutKeysNoLimitRunsAndSilenceDecaysTheForce) {
    ofVec2f f = updateWith({}, {3, 4});
    // The eased force (2.835, 3.78) is 4.725 long, well over 2.5, which shows that the cut is
    // skipped when no key is held.
    EXPECT_FLOAT_EQ(f.x, 3 * 0.945f);
    EXPECT_FLOAT_EQ(f.y, 4 * 0.945f);
}

TEST_F(PlayerForce, AtLevel99TheJumpIsSmall) {
    app.leveleasy = 0.01f;
    ofVec2f f = updateWith({' '});
    // One eighth of the 2.5 that Space gives in the earlier test.
    EXPECT_FLOAT_EQ(f.y, -0.3125f);
}

TEST_F(PlayerForce, LoudVoiceShakesWithinItsRange) {
    app.smoothedVol = 1;
    for (int i = 0; i < 500; ++i) {
        // Each result is fed back as the next start, so the bound is tested on a force that builds
        // up over 500 updates and not on single shakes.
        ofVec2f f = updateWith({}, player().force);
        ASSERT_LT(std::fabs(f.x), 12.5f);
        ASSERT_LT(std::fabs(f.y), 12.5f);
    }
    EXPECT_GT(player().forceLength, 0);
}

struct HeldKeysCase {
    std::vector<int> keys;
    ofVec2f push; ///< the force they make once the game has started
};

void PrintTo(const HeldKeysCase& c, std::ostream* os) {
    *os << "keys";
    for (int key : c.keys)
        *os << ' ' << key;
}

// Keys held on the title screen: the game is compared with a second one
// built from the same seed in which no key is held.
class HeldKeys : public GameFixture, public ::testing::WithParamInterface<HeldKeysCase> {
protected:
    static void updateFrames(Quillstack& game, int frames, int seed) {
        // Reseeding here gives each game the same random numbers. One game must finish its frames
        // before the other starts, because interleaved updates would split a single sequence
        // between them.
        ofSeedRandom(seed);
        for (int i = 0; i < frames; ++i)
            game.update();
    }
    // The release matters: a jump flag left set would push the head in the game that is meant to
    // have no keys held.
    static void pressAndReleaseSpace(Quillstack& game) {
        game.keyPressed(' ');
        game.keyReleased(' ');
    }
    /// In metres per second.
    static ofVec2f headVelocity(Quillstack& game) {
        b2Vec2 v = game.player->head.body->GetLinearVelocity();
        return {v.x, v.y};
    }
};

TEST_P(HeldKeys, DoNothingBeforeSpaceAndPushTheHeadAfterIt) {
    Quillstack unheld;
    LevelBase unheldLevel;
    PlayerBase unheldPlayer;
    build(unheld, unheldLevel, unheldPlayer);
    for (int key : GetParam().keys)
        app.keyPressed(key);

    // The ragdoll is still falling: any push would show in its velocity.
    updateFrames(app, 10, 5);
    updateFrames(unheld, 10, 5);
    ASSERT_EQ(app.started, 0);
    EXPECT_EQ(player().force, ofVec2f(0, 0));
    // Exact equality is fair, since both games ran the same steps from the same seed.
    EXPECT_EQ(headVelocity(app), headVelocity(unheld));
    EXPECT_EQ(player().echoHead.getPosition(), unheldPlayer.echoHead.getPosition());

    // Still held after Space.
    pressAndReleaseSpace(app);
    pressAndReleaseSpace(unheld);
    updateFrames(app, 5, 6);
    updateFrames(unheld, 5, 6);
    EXPECT_NEAR(player().force.x, GetParam().push.x, 1e-5);
    EXPECT_NEAR(player().force.y, GetParam().push.y, 1e-5);
    EXPECT_EQ(unheldPlayer.force, ofVec2f(0, 0));
    // Subtracting the other game removes gravity and all else the two share. The dot product is
    // positive when the remaining change points along the push: a change of (0, -0.1) under (0,
    // -2.5) gives 0.25.
    ofVec2f change = headVelocity(app) - headVelocity(unheld);
    EXPECT_GT(change.x * GetParam().push.x + change.y * GetParam().push.y, 0)
        << "the head was not pushed along the keys' force";
    freeSpawned(unheldLevel);
}

// Two keys push no harder than one: 1.767767 is 2.5 divided by the square root of two, so the
// diagonal is also 2.5 long.
INSTANTIATE_TEST_SUITE_P(
    Keys, HeldKeys,
    ::testing::Values(HeldKeysCase{{'w'}, {0, -2.5f}}, HeldKeysCase{{OF_KEY_UP}, {0, -2.5f}},
                      HeldKeysCase{{'a'}, {-2.5f, 0}}, HeldKeysCase{{OF_KEY_LEFT}, {-2.5f, 0}},
                      HeldKeysCase{{'s'}, {0, 2.5f}}, HeldKeysCase{{OF_KEY_DOWN}, {0, 2.5f}},
                      HeldKeysCase{{'d'}, {2.5f, 0}}, HeldKeysCase{{OF_KEY_RIGHT}, {2.5f, 0}},
                      HeldKeysCase{{'w', 'd'}, {1.767767f, -1.767767f}}));
} // namespace

#pragma once
// An application with its level and player built as setup builds them, but
// without a window, media or microphone. App and Level may be test doubles
// derived from Quillstack and LevelBase.

#include "BallRecord.h"
#include "LevelBase.h"
#include "PlayerBase.h"
#include "Quillstack.h"
#include "ofTesting.h"
#include <gtest/gtest.h>

template <class App = Quillstack, class Level = LevelBase>
class GameFixtureOf : public ::testing::Test {
protected:
    void SetUp() override {
        ofTestSetWindowSize(473, 761);
        ofTestSetFrameNum(1);
        ofTestSetElapsedTime(0);
        recordsBefore = BallRecord::alive;
        build(app, levelObject, playerObject);
    }
    void TearDown() override {
        // The mouse listeners of the stage world must not outlive it.
        ofMouseEventArgs up;
        ofEvents().mouseReleased.notify(up);
        ofTestClearElapsedTime();
        freeSpawned(levelObject);
    }

    /// Builds a game as setup does, from the same seed every time.
    static void build(Quillstack& game, LevelBase& level, PlayerBase& player) {
        ofSeedRandom(11);
        game.clock.startYear();
        game.clock.startHour();
        game.monoBuffer.assign(256, 0.0f);
        game.levelBase = &level;
        level.setup(&game);
        game.player = &player;
        player.setup(&game);
    }

    /// The level frees a spawned shape only when it leaves the screen or the
    /// level advances; the bodies go with the worlds.
    static void freeSpawned(LevelBase& level) {
        freeAll(level.balls);
        freeAll(level.books);
        freeAll(level.triangles);
        freeAll(level.echoBalls);
        freeAll(level.echoBooks);
    }
    static void freeShape(ofxBox2dCircle* ball) {
        delete static_cast<BallRecord*>(ball->getData());
        delete ball;
    }
    template <class Shape> static void freeShape(Shape* shape) { delete shape; }
    template <class Shape> static void freeAll(std::vector<Shape*>& shapes) {
        for (Shape* shape : shapes)
            freeShape(shape);
        shapes.clear();
    }

    Level& level() { return levelObject; }
    PlayerBase& player() { return *app.player; }
    b2World* stage() { return app.levelBase->stageWorld.world; }
    b2World* echo() { return app.levelBase->echoWorld.world; }
    /// Ball records made and not freed since the test began.
    int recordsAlive() const { return BallRecord::alive - recordsBefore; }

    void mouse(ofEvent<ofMouseEventArgs>& event, float x, float y) {
        ofMouseEventArgs args;
        args.x = static_cast<int>(x);
        args.y = static_cast<int>(y);
        event.notify(args);
    }

    App app;
    // Members rather than new: the game never deletes them, and these go
    // after the player, in the right order.
    Level levelObject;
    PlayerBase playerObject;
    int recordsBefore = 0;
};

using GameFixture = GameFixtureOf<>;

/// Counts the sounds instead of playing them.
class SoundCountingApp : public Quillstack {
public:
    void playSwingSound() override { ++swingSounds; }
    void playContactSound() override { ++contactSounds; }
    int swingSounds = 0;
    int contactSounds = 0;
};

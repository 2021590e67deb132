#pragma once
// An application with its level and player built as setup builds them, but
// without a window, media or microphone.

#include "LevelBase.h"
#include "PlayerBase.h"
#include "Quillstack.h"
#include "ofTesting.h"
#include <gtest/gtest.h>

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ofTestSetWindowSize(473, 761);
        ofTestSetFrameNum(1);
        ofTestSetElapsedTime(0);
        ofSeedRandom(11);
        app.clock.startYear();
        app.clock.startHour();
        app.monoBuffer.assign(256, 0.0f);
        app.levelBase = &levelObject;
        levelObject.setup(&app);
        app.player = &playerObject;
        playerObject.setup(&app);
    }
    void TearDown() override {
        // The mouse listeners of the stage world must not outlive it.
        ofMouseEventArgs up;
        ofEvents().mouseReleased.notify(up);
        ofTestClearElapsedTime();
    }

    LevelBase& level() { return *app.levelBase; }
    PlayerBase& player() { return *app.player; }
    b2World* stage() { return app.levelBase->stageWorld.world; }
    b2World* echo() { return app.levelBase->echoWorld.world; }

    void mouse(ofEvent<ofMouseEventArgs>& event, float x, float y) {
        ofMouseEventArgs args;
        args.x = static_cast<int>(x);
        args.y = static_cast<int>(y);
        event.notify(args);
    }

    Quillstack app;
    // Members rather than new: the game never deletes them, and these go
    // after the player, in the right order.
    LevelBase levelObject;
    PlayerBase playerObject;
};

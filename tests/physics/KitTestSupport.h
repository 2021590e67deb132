#pragma once
// What the kit's tests share.

#include "ofxBox2d.h"
#include <gtest/gtest.h>

/// The kit's scale: pixels per metre.
constexpr float kPixelsPerMetre = 30;

/// A world without gravity, so that only the forces under test move bodies.
class WeightlessWorld : public ::testing::Test {
protected:
    void SetUp() override {
        kit.init();
        kit.world->SetGravity(b2Vec2(0, 0));
    }

    ofxBox2d kit;
};

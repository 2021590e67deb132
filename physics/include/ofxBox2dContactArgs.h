#pragma once
// What a contact event carries: the two fixtures of the Box2D contact.

#include <box2d/box2d.h>

struct ofxBox2dContactArgs {
    /// Fixture A and fixture B of the contact; the order carries no meaning.
    b2Fixture* a = nullptr;
    b2Fixture* b = nullptr;
};

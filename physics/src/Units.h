#pragma once
// The kit's one scale between screen pixels (y down) and Box2D metres.

#include "ofVec2f.h"
#include <box2d/box2d.h>

namespace ofxBox2dUnits {

constexpr float pixelsPerMetre = 30;

inline float toMetres(float pixels) {
    return pixels / pixelsPerMetre;
}
inline b2Vec2 toMetres(float x, float y) {
    return {x / pixelsPerMetre, y / pixelsPerMetre};
}
inline float toPixels(float metres) {
    return metres * pixelsPerMetre;
}
inline ofVec2f toPixels(const b2Vec2& metres) {
    return {metres.x * pixelsPerMetre, metres.y * pixelsPerMetre};
}

} // namespace ofxBox2dUnits

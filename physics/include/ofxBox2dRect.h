#pragma once
// A body with one box fixture.

#include "ofxBox2dBaseShape.h"
#include <box2d/box2d.h>

class ofxBox2dRect : public ofxBox2dBaseShape {
public:
    /// Makes a new body centred at (x, y) pixels with one box fixture whose
    /// HALF width is w and HALF height is h pixels (the box is 2w × 2h),
    /// static when density is 0. A body the shape had before stays in its
    /// world and is forgotten. With a null world logs an error and makes
    /// nothing.
    void setup(b2World* world, float x, float y, float w, float h);

    /// Full width and height in pixels: twice the half extents given to setup.
    float getWidth() const { return 2 * halfWidth; }
    float getHeight() const { return 2 * halfHeight; }

    /// The rotated rectangle, filled or outlined by the current fill style.
    void draw() override;

private:
    float halfWidth = 0; // pixels
    float halfHeight = 0;
};

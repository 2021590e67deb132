#pragma once
// A body with one circle fixture.

#include "ofVec2f.h"
#include "ofxBox2dBaseShape.h"
#include <box2d/box2d.h>

class ofxBox2dCircle : public ofxBox2dBaseShape {
public:
    /// Makes a new body centred at (x, y) pixels with one circle fixture of
    /// the given radius in pixels, static when density is 0. A body the
    /// shape had before stays in its world and is forgotten. With a null
    /// world logs an error and makes nothing.
    void setup(b2World* world, float x, float y, float radius);

    /// The radius in pixels as passed to setup.
    float getRadius() const { return radius; }

    /// A spring pull toward (x, y) pixels for the next step: amount × the
    /// offset in metres from the body's centre, in newtons, applied at the
    /// centre. Wakes the body.
    void addAttractionPoint(float x, float y, float amount);
    void addAttractionPoint(ofVec2f point, float amount);

    /// A circle of the current circle resolution (first corner on the
    /// body's local +x, so it turns with the body), filled or outlined by the
    /// current fill style.
    void draw() override;

private:
    float radius = 0; // pixels
};

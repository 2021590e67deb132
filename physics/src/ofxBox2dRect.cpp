/*
 * Makes a box centred on x, y whose w and h are half extents, so 20 and 16 give a box 40 by 32
 * pixels.
 */
#include "ofxBox2dRect.h"
#include "Units.h"
#include "ofGraphics.h"

using namespace ofxBox2dUnits;

void ofxBox2dRect::setup(b2World* world, float x, float y, float w, float h) {
    if (!createBody(world, toMetres(x, y), "ofxBox2dRect::setup"))
        return;
    halfWidth = w;
    halfHeight = h;
    b2PolygonShape shape;
    shape.SetAsBox(toMetres(w), toMetres(h));
    attachFixture(shape);
}

void ofxBox2dRect::draw() {
    if (!pushBodyTransform())
        return;
    ofRect(-halfWidth, -halfHeight, 2 * halfWidth, 2 * halfHeight);
    ofPopMatrix();
}

/*
 * Makes a body with one round fixture at a pixel position and draws it around the origin of the
 * body's own frame.
 */
#include "ofxBox2dCircle.h"
#include "Units.h"
#include "ofGraphics.h"

using namespace ofxBox2dUnits;

void ofxBox2dCircle::setup(b2World* world, float x, float y, float newRadius) {
    if (!createBody(world, toMetres(x, y), "ofxBox2dCircle::setup"))
        return;
    radius = newRadius;
    b2CircleShape shape;
    shape.m_radius = toMetres(radius);
    attachFixture(shape);
}

void ofxBox2dCircle::addAttractionPoint(float x, float y, float amount) {
    if (body == nullptr)
        return;
    const b2Vec2 centre = body->GetPosition();
    // The pull grows with distance, since the whole offset in metres is multiplied by amount; a
    // negative amount pushes away.
    body->ApplyForce(amount * (toMetres(x, y) - centre), centre, true);
}

void ofxBox2dCircle::addAttractionPoint(ofVec2f point, float amount) {
    addAttractionPoint(point.x, point.y, amount);
}

void ofxBox2dCircle::draw() {
    if (!pushBodyTransform())
        return;
    ofCircle(0, 0, radius);
    ofPopMatrix();
}

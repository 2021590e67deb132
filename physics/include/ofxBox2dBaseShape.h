#pragma once
// What every kit shape shares: its Box2D body, and the density, bounce and
// friction that the next body it makes gets. Positions are screen pixels
// (y down, 30 pixels to the metre); forces are newtons.

#include "ofVec2f.h"
#include <box2d/box2d.h>

class ofxBox2dBaseShape {
public:
    /// Leaves the body in its world: the world owns it, destroy() removes it.
    virtual ~ofxBox2dBaseShape() = default;

    /// Stored for the body made next; a density of 0 (or below) makes that
    /// body static.
    void setPhysics(float density, float bounce, float friction);

    /// Moves the body's origin to (x, y) pixels with angle 0. A non-static
    /// body also loses its linear velocity and is woken; its angular
    /// velocity stays.
    void setPosition(float x, float y);
    /// The body's origin in pixels; (0, 0) without a body.
    ofVec2f getPosition() const;
    /// The body's angle in degrees, clockwise on screen; 0 without a body.
    float getRotation() const;

    /// Applies force × scale newtons (not converted from pixels) at the
    /// body's origin for the next step, and wakes the body. Static bodies
    /// ignore it.
    void addForce(ofVec2f force, float scale);

    /// The body's user data (stored in b2BodyUserData::pointer).
    void setData(void* data);
    /// nullptr without a body or data.
    void* getData() const;

    /// Destroys the body in its world; a mouse drag on it ends with it.
    /// Does nothing without a body, so calling it twice is safe.
    void destroy();

    /// Draws the body at its position and angle in the toolkit's current
    /// colour; draws nothing without a body.
    virtual void draw() {}

    bool isBody() const { return body != nullptr; }

    b2Body* body = nullptr;
    float density = 0;
    float bounce = 0;
    float friction = 0;

protected:
    /// Pushes the toolkit transform to the body's position and angle, so the
    /// shape draws in its body's frame; the caller pops it. False without a
    /// body (nothing pushed).
    bool pushBodyTransform() const;
    /// Makes a new body at position (metres), static unless density > 0, and
    /// makes it this shape's body; the previous body stays in its world.
    /// Returns false (after logging for caller) when the world cannot take it.
    bool createBody(b2World* world, const b2Vec2& position, const char* caller);
    /// Adds a fixture of the shape with the stored density, bounce and friction.
    void attachFixture(const b2Shape& shape);
};

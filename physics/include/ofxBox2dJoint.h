#pragma once
// A soft distance joint between two bodies: a spring toward the distance the
// bodies had when it was made. A plain handle on the Box2D joint, so copies
// share that joint; the world owns it.

#include <box2d/box2d.h>

class ofxBox2dJoint {
public:
    /// Joins a and b at their current world centres of mass, with those
    /// centres' distance as the rest length. frequencyHz and damping (a
    /// damping ratio) set the spring, converted to Box2D's stiffness and
    /// damping for the two bodies' masses; the spring pulls and pushes toward
    /// the rest length. A frequency of 0 makes a rigid rod. With
    /// collideConnected the two bodies still collide with each other. A null
    /// world or body logs an error and makes no joint.
    void setup(b2World* world, b2Body* a, b2Body* b, float frequencyHz = 10, float damping = 0.5f,
               bool collideConnected = true);

    /// A line between the two anchors in the current colour; nothing without
    /// a joint.
    void draw() const;

    /// The rest length in pixels; 0 without a (distance) joint.
    float getLength() const;

    b2Joint* joint = nullptr;
};

#pragma once
// One Box2D world stepped at a set rate, with contact events, screen bounds
// and mouse dragging. Positions are screen pixels (y down), 30 pixels to the
// metre. Including this header gives the whole kit.

#include "ofEvents.h"
#include "ofRectangle.h"
#include "ofVec2f.h"
#include "ofxBox2dBaseShape.h"
#include "ofxBox2dCircle.h"
#include "ofxBox2dContactArgs.h"
#include "ofxBox2dJoint.h"
#include "ofxBox2dPolygon.h"
#include "ofxBox2dRect.h"
#include <box2d/box2d.h>

class ofxBox2d : public b2ContactListener {
public:
    ofxBox2d() = default;
    ofxBox2d(const ofxBox2d&) = delete;
    ofxBox2d& operator=(const ofxBox2d&) = delete;
    /// Stops listening to the mouse and destroys the world with its bodies.
    ~ofxBox2d() override;

    /// Creates the world: gravity (0, 5) m/s² (down), bodies may sleep, fps
    /// 60, this object as its contact listener. A second call first destroys
    /// the previous world with every body and joint in it (shapes still
    /// pointing there must not be used) and forgets any drag.
    void init();

    /// One step of 1 / fps seconds with 40 velocity and 20 position
    /// iterations; contact events fire inside it. Nothing without a world.
    void update();

    /// One static body with four two-sided edges along the rectangle's
    /// sides (pixels), friction 0.2, bounce 0.
    void createBounds(ofRectangle rect);

    /// Mouse dragging through the toolkit's mouse events (pixels):
    /// - a press with any button on a dynamic body grabs it with a mouse
    ///   joint (max force 1000 × its mass, 5 Hz, damping ratio 0.7) and wakes
    ///   it; static bodies are never grabbed; a press while holding a body
    ///   does nothing;
    /// - the first press also adds one static anchor body to the world, which
    ///   stays for the rest of the world's life;
    /// - a drag moves the joint's target to the mouse; a release ends it.
    /// Destroying the held body (or its shape) ends the drag too.
    void registerGrabbing();

    /// The world's gravity in m/s², not scaled to pixels; (0, 0) without a
    /// world.
    ofVec2f getGravity() const;
    /// Bodies in the world, bounds and the grab anchor included.
    int getBodyCount() const;

    b2World* world = nullptr;
    /// Steps per simulated second: each update advances 1 / fps seconds.
    float fps = 60;

    /// Fired inside update for each contact that begins / ends touching. End
    /// events also fire when a body in contact is destroyed.
    ofEvent<ofxBox2dContactArgs> contactStartEvents;
    ofEvent<ofxBox2dContactArgs> contactEndEvents;

private:
    // b2ContactListener, called by Box2D inside Step (and DestroyBody).
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    void onMousePressed(ofMouseEventArgs& mouse);
    void onMouseDragged(ofMouseEventArgs& mouse);
    void onMouseReleased(ofMouseEventArgs& mouse);

    // Box2D destroys a body's joints with it and tells this listener; the
    // grab must not keep a pointer to a destroyed mouse joint.
    class JointGoodbye : public b2DestructionListener {
    public:
        explicit JointGoodbye(ofxBox2d& kit) : kit(kit) {}
        void SayGoodbye(b2Joint* joint) override;
        void SayGoodbye(b2Fixture*) override {}

    private:
        ofxBox2d& kit;
    };

    JointGoodbye jointGoodbye{*this};
    b2Body* grabAnchor = nullptr;
    b2MouseJoint* grabJoint = nullptr;
};

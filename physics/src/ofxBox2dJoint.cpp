/*
 * Ties two bodies together at their centres of mass with a distance joint, which is a spring when
 * a positive frequency is given and a rigid rod otherwise. Drawing and measuring convert the joint
 * back to pixels.
 */
#include "ofxBox2dJoint.h"
#include "Units.h"
#include "WorldAccess.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include <cfloat>

using namespace ofxBox2dUnits;

void ofxBox2dJoint::setup(b2World* world, b2Body* a, b2Body* b, float frequencyHz, float damping,
                          bool collideConnected) {
    const char* caller = "ofxBox2dJoint::setup";
    if (a == nullptr || b == nullptr) {
        ofLog(OF_LOG_ERROR) << caller << ": a body is null";
        return;
    }
    if (!ofxBox2dWorldAccess::canChange(world, caller))
        return;

    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.collideConnected = collideConnected;
    // Anchors are given in each body's own frame, while the length is measured between the same
    // two points in world space, so the present distance becomes the rest length.
    def.localAnchorA = a->GetLocalCenter();
    def.localAnchorB = b->GetLocalCenter();
    def.length = b2Distance(a->GetWorldCenter(), b->GetWorldCenter());
    if (frequencyHz > 0) {
        // Box2D only springs between distinct length limits (equal limits
        // make a rod); wide-open limits leave a pure spring.
        b2LinearStiffness(def.stiffness, def.damping, frequencyHz, damping, a, b);
        def.minLength = 0;
        def.maxLength = FLT_MAX;
    } else {
        def.minLength = def.length;
        def.maxLength = def.length;
    }
    joint = world->CreateJoint(&def);
}

void ofxBox2dJoint::draw() const {
    if (joint == nullptr)
        return;
    const ofVec2f a = toPixels(joint->GetAnchorA());
    const ofVec2f b = toPixels(joint->GetAnchorB());
    ofLine(a.x, a.y, b.x, b.y);
}

float ofxBox2dJoint::getLength() const {
    // The cast is valid for a distance joint only. GetLength gives the rest length, not the
    // current distance between the anchors.
    if (joint == nullptr || joint->GetType() != e_distanceJoint)
        return 0;
    return toPixels(static_cast<const b2DistanceJoint*>(joint)->GetLength());
}

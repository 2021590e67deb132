/*
 * Wraps one Box2D body behind pixels and degrees: positions pass through toMetres on the way in
 * and toPixels on the way out. setPhysics only stores values for createBody and attachFixture to
 * read, so it has to run before a shape's setup to have an effect on it. While there is no body,
 * the position, force and data calls do nothing or return zero values.
 */
#include "ofxBox2dBaseShape.h"
#include "Units.h"
#include "WorldAccess.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include <cstdint>

using namespace ofxBox2dUnits;

void ofxBox2dBaseShape::setPhysics(float newDensity, float newBounce, float newFriction) {
    density = newDensity;
    bounce = newBounce;
    friction = newFriction;
}

void ofxBox2dBaseShape::setPosition(float x, float y) {
    if (body == nullptr)
        return;
    // The angle goes back to 0 here, so moving a shape also undoes its rotation.
    body->SetTransform(toMetres(x, y), 0);
    if (body->GetType() != b2_staticBody) {
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetAwake(true);
    }
}

ofVec2f ofxBox2dBaseShape::getPosition() const {
    if (body == nullptr)
        return {};
    return toPixels(body->GetPosition());
}

float ofxBox2dBaseShape::getRotation() const {
    if (body == nullptr)
        return 0;
    return body->GetAngle() * 180 / b2_pi;
}

void ofxBox2dBaseShape::addForce(ofVec2f force, float scale) {
    if (body == nullptr)
        return;
    body->ApplyForce(b2Vec2(force.x * scale, force.y * scale), body->GetPosition(), true);
}

void ofxBox2dBaseShape::setData(void* data) {
    if (body == nullptr)
        return;
    // The pointer lives in the body, so read it back before destroy, which does not free what it
    // points to.
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(data);
}

void* ofxBox2dBaseShape::getData() const {
    if (body == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(body->GetUserData().pointer);
}

void ofxBox2dBaseShape::destroy() {
    if (body == nullptr)
        return;
    b2World* world = body->GetWorld();
    // On a refusal body stays set, so the shape remains whole and destroy can be called again
    // later.
    if (!ofxBox2dWorldAccess::canChange(world, "ofxBox2dBaseShape::destroy"))
        return;
    // Box2D destroys the body's joints with it and says goodbye to each
    // through the world's destruction listener: that is how ofxBox2d learns
    // that a mouse joint on this body is gone.
    world->DestroyBody(body);
    body = nullptr;
}

bool ofxBox2dBaseShape::createBody(b2World* world, const b2Vec2& position, const char* caller) {
    if (!ofxBox2dWorldAccess::canChange(world, caller))
        return false;
    b2BodyDef def;
    // Density picks the body type: 0.1 gives a dynamic body, while 0 or less gives a static one
    // that forces and gravity do not move.
    def.type = density > 0 ? b2_dynamicBody : b2_staticBody;
    def.position = position;
    body = world->CreateBody(&def);
    return body != nullptr;
}

void ofxBox2dBaseShape::attachFixture(const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = density;
    def.friction = friction;
    def.restitution = bounce;
    body->CreateFixture(&def);
}

bool ofxBox2dBaseShape::pushBodyTransform() const {
    if (body == nullptr)
        return false;
    const ofVec2f position = getPosition();
    ofPushMatrix();
    ofTranslate(position.x, position.y);
    ofRotate(getRotation());
    return true;
}

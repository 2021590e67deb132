/*
 * Keeps one Box2D world behind a pixel interface, where init makes the world and each update
 * advances it by a step. Mouse handlers don't move bodies themselves: a press ties the body under
 * the pointer to a static anchor with a mouse joint, a drag shifts that joint's target, and the
 * next step does the pulling. The joint pointer is shared by those handlers and the destruction
 * listener, so whichever way the joint ends, the pointer must be cleared. Contacts travel the
 * other way, from Box2D's callbacks during a step to the kit's events.
 */
#include "ofxBox2d.h"
#include "Units.h"
#include "WorldAccess.h"
#include "ofLog.h"

using namespace ofxBox2dUnits;

namespace {

constexpr int kVelocityIterations = 40;
constexpr int kPositionIterations = 20;

constexpr float kGrabForcePerKilogram = 1000; // newtons per kg of the held body
constexpr float kGrabFrequencyHz = 5;
constexpr float kGrabDampingRatio = 0.7f;

// Finds the first fixture of a dynamic body that contains a point (metres).
class DynamicBodyAtPoint : public b2QueryCallback {
public:
    explicit DynamicBodyAtPoint(const b2Vec2& point) : point(point) {}

    bool ReportFixture(b2Fixture* fixture) override {
        // The query matches bounding boxes only, so TestPoint decides whether the shape itself is
        // hit; returning true continues the search and false ends it.
        if (fixture->GetBody()->GetType() != b2_dynamicBody || !fixture->TestPoint(point))
            return true;
        found = fixture->GetBody();
        return false;
    }

    b2Body* search(b2World& world) {
        // A thousandth of a metre, 0.03 pixels, on each side gives the query box some area.
        const b2Vec2 margin(0.001f, 0.001f);
        b2AABB box;
        box.lowerBound = point - margin;
        box.upperBound = point + margin;
        world.QueryAABB(this, box);
        return found;
    }

private:
    b2Vec2 point;
    b2Body* found = nullptr;
};

} // namespace

ofxBox2d::~ofxBox2d() {
    ofRemoveListener(ofEvents().mousePressed, this, &ofxBox2d::onMousePressed);
    ofRemoveListener(ofEvents().mouseDragged, this, &ofxBox2d::onMouseDragged);
    ofRemoveListener(ofEvents().mouseReleased, this, &ofxBox2d::onMouseReleased);
    delete world;
}

void ofxBox2d::init() {
    delete world;
    // Deleting a world doesn't call the destruction listener, so both pointers into the old one
    // are cleared by hand.
    grabAnchor = nullptr;
    grabJoint = nullptr;
    world = new b2World(b2Vec2(0, 5));
    world->SetAllowSleeping(true);
    world->SetContactListener(this);
    world->SetDestructionListener(&jointGoodbye);
    fps = 60;
}

void ofxBox2d::update() {
    if (world == nullptr)
        return;
    world->Step(1.0f / fps, kVelocityIterations, kPositionIterations);
}

void ofxBox2d::createBounds(ofRectangle rect) {
    if (!ofxBox2dWorldAccess::canChange(world, "ofxBox2d::createBounds"))
        return;
    b2BodyDef bodyDef;
    // A default body is static at the world origin, so the corners can be given in world
    // coordinates.
    b2Body* bounds = world->CreateBody(&bodyDef);

    const b2Vec2 topLeft = toMetres(rect.x, rect.y);
    const b2Vec2 topRight = toMetres(rect.x + rect.width, rect.y);
    const b2Vec2 bottomRight = toMetres(rect.x + rect.width, rect.y + rect.height);
    const b2Vec2 bottomLeft = toMetres(rect.x, rect.y + rect.height);
    const b2Vec2 corners[] = {topLeft, topRight, bottomRight, bottomLeft};
    for (int i = 0; i < 4; ++i) {
        b2EdgeShape side;
        // The modulo closes the loop: side 3 runs from bottomLeft back to topLeft.
        side.SetTwoSided(corners[i], corners[(i + 1) % 4]);
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &side;
        fixtureDef.friction = 0.2f;
        fixtureDef.restitution = 0;
        bounds->CreateFixture(&fixtureDef);
    }
}

void ofxBox2d::registerGrabbing() {
    ofAddListener(ofEvents().mousePressed, this, &ofxBox2d::onMousePressed);
    ofAddListener(ofEvents().mouseDragged, this, &ofxBox2d::onMouseDragged);
    ofAddListener(ofEvents().mouseReleased, this, &ofxBox2d::onMouseReleased);
}

ofVec2f ofxBox2d::getGravity() const {
    if (world == nullptr)
        return {};
    const b2Vec2 gravity = world->GetGravity();
    return {gravity.x, gravity.y};
}

int ofxBox2d::getBodyCount() const {
    return world == nullptr ? 0 : world->GetBodyCount();
}

void ofxBox2d::BeginContact(b2Contact* contact) {
    // The world is locked during a step, so event handlers must put off making or destroying
    // bodies until update returns.
    ofxBox2dContactArgs args{contact->GetFixtureA(), contact->GetFixtureB()};
    contactStartEvents.notify(args);
}

void ofxBox2d::EndContact(b2Contact* contact) {
    ofxBox2dContactArgs args{contact->GetFixtureA(), contact->GetFixtureB()};
    contactEndEvents.notify(args);
}

void ofxBox2d::onMousePressed(ofMouseEventArgs& mouse) {
    if (!ofxBox2dWorldAccess::canChange(world, "ofxBox2d mouse press"))
        return;
    if (grabAnchor == nullptr) {
        b2BodyDef anchorDef;
        grabAnchor = world->CreateBody(&anchorDef);
    }
    if (grabJoint != nullptr)
        return;

    const b2Vec2 point = toMetres(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    b2Body* held = DynamicBodyAtPoint(point).search(*world);
    if (held == nullptr)
        return;

    b2MouseJointDef def;
    def.bodyA = grabAnchor;
    def.bodyB = held;
    def.target = point;
    // Scaling by mass lets heavy and light bodies follow alike: 2 kg allows 2000 N.
    def.maxForce = kGrabForcePerKilogram * held->GetMass();
    // The anchor has no mass, so the held body's alone counts: 1 kg gives a stiffness of about 987
    // N/m.
    b2LinearStiffness(def.stiffness, def.damping, kGrabFrequencyHz, kGrabDampingRatio, def.bodyA,
                      def.bodyB);
    grabJoint = static_cast<b2MouseJoint*>(world->CreateJoint(&def));
    held->SetAwake(true);
}

void ofxBox2d::onMouseDragged(ofMouseEventArgs& mouse) {
    if (grabJoint == nullptr)
        return;
    grabJoint->SetTarget(toMetres(static_cast<float>(mouse.x), static_cast<float>(mouse.y)));
}

void ofxBox2d::onMouseReleased(ofMouseEventArgs&) {
    if (grabJoint == nullptr || world == nullptr)
        return;
    world->DestroyJoint(grabJoint);
    // DestroyJoint doesn't call SayGoodbye, which covers only joints destroyed along with a body.
    grabJoint = nullptr;
}

void ofxBox2d::JointGoodbye::SayGoodbye(b2Joint* joint) {
    // Other joints are reported here too, hence the comparison.
    if (joint == kit.grabJoint)
        kit.grabJoint = nullptr;
}

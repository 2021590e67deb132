/*
 * Builds the player as two similar ragdolls, one in each physics world, so they cannot collide
 * with each other. Each has a circular head and five rectangles held together by joints, plus a
 * triangle that no joint holds. setup stores the application and calls create, which shapes the
 * triangles, sets the materials, makes the bodies and only then joins them, because a joint needs
 * both of its bodies to exist.
 */
#include "PlayerBase.h"
#include "LevelBase.h"
#include "Quillstack.h"
#include <cmath>
#include <cstdio>
#include <utility>

namespace {
struct LimbPlace {
    float dx, dy;       // centre, from the start point, in pixels
    float halfW, halfH; // half extents, in pixels
};

// The two ragdolls differ in limbs 1, 2 and 3.
constexpr float trunkY = 13.690001f;
// Offsets are added to the head's centre: in a window 768 pixels high the head starts at (10,
// 518), so the trunk's centre is at (10, 531.69).
const LimbPlace mainLimbs[5] = {{0, trunkY, 2.96f, 5.55f},
                                {-9.25f, trunkY, 2.96f, 5.55f},
                                {9.25f, trunkY, 1.48f, 5.55f},
                                {-9.25f, 19.24f, 1.48f, 4.44f},
                                {9.25f, 19.24f, 1.48f, 4.44f}};
const LimbPlace echoLimbPlaces[5] = {{0, trunkY, 2.96f, 5.55f},
                                     {-9.25f, trunkY, 1.48f, 5.55f},
                                     {25, trunkY, 1.48f, 5.55f},
                                     {-9.25f, 52, 1.48f, 4.44f},
                                     {9.25f, 19.24f, 1.48f, 4.44f}};

constexpr float headRadius = 5.92f;
constexpr float triangleRadius = 12.58f;
constexpr float bodyDrop = 47; // triangle origin below the head, in pixels

/// Ties the head and the other four limbs to the trunk, in that order.
void addJoints(std::vector<ofxBox2dJoint>& joints, b2World* world, ofxBox2dCircle& head,
               ofxBox2dRect* limbs) {
    // The trunk is the hub of a star: every joint has it at one end, and no two outer parts are
    // joined directly.
    b2Body* trunk = limbs[0].body;
    const std::pair<b2Body*, b2Body*> pairs[5] = {{head.body, trunk},
                                                  {trunk, limbs[1].body},
                                                  {trunk, limbs[2].body},
                                                  {trunk, limbs[3].body},
                                                  {trunk, limbs[4].body}};
    for (const auto& [a, b] : pairs) {
        ofxBox2dJoint joint;
        // A springy joint of 4 Hz with damping ratio 0.5; the final true lets the two joined
        // bodies still collide.
        joint.setup(world, a, b, 4.0f, 0.5f, true);
        joints.push_back(joint);
    }
}
} // namespace

// app stays null until setup, and both create and setKey test for that.
PlayerBase::PlayerBase()
    : app(nullptr), startX(0), startY(0), forceLength(0), up(false), down(false), left(false),
      right(false), jump(false) {}

void PlayerBase::setup(Quillstack* owner) {
    app = owner;
    create();
}

// Meant to run once per player, since vertices and joints are appended to whatever is already
// there.
void PlayerBase::create() {
    // The level must be set up before the player. Otherwise this prints a message and returns with
    // no bodies made.
    if (app == nullptr || app->levelBase == nullptr ||
        app->levelBase->stageWorld.world == nullptr) {
        std::printf("in player base qstk is NULL\n");
        std::fflush(stdout);
        return;
    }
    b2World* stage = app->levelBase->stageWorld.world;
    b2World* echo = app->levelBase->echoWorld.world;
    float x = startX = 10;
    float y = startY = static_cast<float>(ofGetHeight() - 250);
    force = ofVec2f(0, 0);

    for (int k = 0; k < 3; ++k) {
        // The step is about 156 degrees, not 120, so the corners lie near 90, 246 and 42 degrees
        // and the triangle is uneven.
        float angle = k * (TWO_PI / 2.31f) + HALF_PI;
        float vx = std::cos(angle) * triangleRadius;
        float vy = std::sin(angle) * triangleRadius;
        body.addVertex(vx, vy, 0);
        echoBody.addVertex(vx, vy, 0);
    }
    for (ofxBox2dPolygon* triangle : {&body, &echoBody}) {
        // Taken as a copy, because adding a vertex can move the storage that front() refers to.
        ofVec2f first = triangle->getVertices().front();
        triangle->addVertex(first.x, first.y, 0);
        triangle->bIsEdgeChain = false;
        triangle->close();
    }

    // Density, bounce and friction are read when a body is made, so they must be set before the
    // setup and create calls below.
    head.setPhysics(0.7f, 0.3f, 0.7f);
    body.setPhysics(0.7f, 0.3f, 0.7f);
    for (ofxBox2dRect& limb : limbs)
        limb.setPhysics(0.7f, 0.3f, 0.7f);
    echoHead.setPhysics(0.7f, 0.3f, 0.7f);
    echoBody.setPhysics(0.7f, 0.3f, 0.7f);
    for (ofxBox2dRect& limb : echoLimbs)
        limb.setPhysics(0.7f, 0.3f, 0.7f);

    head.setup(stage, x, y, headRadius);
    echoHead.setup(echo, x, y, headRadius);
    for (int i = 0; i < 5; ++i) {
        const LimbPlace& m = mainLimbs[i];
        limbs[i].setup(stage, x + m.dx, y + m.dy, m.halfW, m.halfH);
        const LimbPlace& e = echoLimbPlaces[i];
        echoLimbs[i].setup(echo, x + e.dx, y + e.dy, e.halfW, e.halfH);
    }

    body.create(stage);
    echoBody.create(echo);
    // The vertices were laid out around the origin, so each triangle is moved into place once its
    // body exists.
    body.setPosition(x, y + bodyDrop);
    echoBody.setPosition(x, y + bodyDrop);

    addJoints(joints, stage, head, limbs);
    addJoints(echoJoints, echo, echoHead, echoLimbs);
}

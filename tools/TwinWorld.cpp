/*
 * Builds a second Box2D world with the settings, bodies, fixtures and distance joints of a source
 * world, and steps and times it separately. twinOf maps each source body to its copy; joints,
 * repositioning and removal look bodies up there, so a body must be copied before its joints.
 * Later changes to the source are carried over by explicit calls. The checksum lets the states of
 * two worlds be compared.
 */
#include "TwinWorld.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Box2D prepends to its lists: walking one backwards gives the order of making.
template <class Item> std::vector<Item*> inOrderOfMaking(Item* head) {
    std::vector<Item*> items;
    for (Item* item = head; item != nullptr; item = item->GetNext())
        items.push_back(item);
    std::reverse(items.begin(), items.end());
    return items;
}

// Mixes in the float's bits byte by byte, lowest first, so the order of values matters and 0.0 and
// -0.0 count as different.
void mix(std::uint64_t& hash, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        hash ^= (bits >> (8 * i)) & 0xffu;
        hash *= 1099511628211ull;
    }
}
} // namespace

TwinWorld::TwinWorld(b2World& source, const MadeAtOrigin& madeAtOrigin)
    : copy(source.GetGravity()) {
    copy.SetAllowSleeping(source.GetAllowSleeping());
    copy.SetWarmStarting(source.GetWarmStarting());
    copy.SetContinuousPhysics(source.GetContinuousPhysics());
    copy.SetSubStepping(source.GetSubStepping());
    copy.SetAutoClearForces(source.GetAutoClearForces());
    // Joints touch neither the broad phase nor the body list, so making all
    // bodies first leaves the same world as any interleaving.
    for (b2Body* body : inOrderOfMaking(source.GetBodyList()))
        copyBody(*body, madeAtOrigin(body));
    for (b2Joint* joint : inOrderOfMaking(source.GetJointList()))
        copyJoint(*joint);
}

double TwinWorld::step(float seconds, int velocityIterations, int positionIterations) {
    const auto start = std::chrono::steady_clock::now();
    copy.Step(seconds, velocityIterations, positionIterations);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

std::vector<const b2Body*> TwinWorld::copyNewBodies(b2World& source,
                                                    const MadeAtOrigin& madeAtOrigin) {
    std::vector<const b2Body*> made;
    for (b2Body* body : inOrderOfMaking(source.GetBodyList())) {
        // Skipping known bodies lets this be called repeatedly; joints of the new bodies are not
        // copied here.
        if (hasTwin(body))
            continue;
        copyBody(*body, madeAtOrigin(body));
        made.push_back(body);
    }
    return made;
}

void TwinWorld::repeatSetPosition(const b2Body* sourceBody) {
    b2Body* twin = twinOf.at(sourceBody);
    twin->SetTransform(sourceBody->GetPosition(), sourceBody->GetAngle());
    // SetTransform neither changes the velocity nor wakes the body, so both follow here; a static
    // body needs neither.
    if (twin->GetType() != b2_staticBody) {
        twin->SetLinearVelocity(sourceBody->GetLinearVelocity());
        twin->SetAwake(true);
    }
}

void TwinWorld::destroyTwinsOf(const std::vector<const b2Body*>& gone) {
    // The pointers serve only as keys and are not dereferenced, so the source bodies may already
    // be destroyed.
    for (const b2Body* body : gone) {
        auto found = twinOf.find(body);
        if (found == twinOf.end())
            continue;
        // Box2D also destroys the joints attached to the body.
        copy.DestroyBody(found->second);
        twinOf.erase(found);
    }
}

std::uint64_t TwinWorld::checksum(const b2World& world) {
    std::uint64_t hash = 14695981039346656037ull;
    // Bodies count in list order, so the same bodies made in another order generally give another
    // checksum. Velocities are left out.
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
        mix(hash, body->GetPosition().x);
        mix(hash, body->GetPosition().y);
        mix(hash, body->GetAngle());
    }
    return hash;
}

void TwinWorld::copyBody(const b2Body& body, bool madeAtOrigin) {
    b2BodyDef def;
    def.type = body.GetType();
    if (!madeAtOrigin) {
        def.position = body.GetPosition();
        def.angle = body.GetAngle();
    }
    def.linearVelocity = body.GetLinearVelocity();
    def.angularVelocity = body.GetAngularVelocity();
    def.linearDamping = body.GetLinearDamping();
    def.angularDamping = body.GetAngularDamping();
    def.allowSleep = body.IsSleepingAllowed();
    def.awake = body.IsAwake();
    def.fixedRotation = body.IsFixedRotation();
    def.bullet = body.IsBullet();
    def.enabled = body.IsEnabled();
    def.gravityScale = body.GetGravityScale();
    b2Body* twin = copy.CreateBody(&def);

    for (const b2Fixture* fixture : inOrderOfMaking(body.GetFixtureList())) {
        b2FixtureDef fixtureDef;
        // CreateFixture clones the shape, so the twin does not depend on the source's fixture
        // afterwards.
        fixtureDef.shape = fixture->GetShape();
        fixtureDef.density = fixture->GetDensity();
        fixtureDef.friction = fixture->GetFriction();
        fixtureDef.restitution = fixture->GetRestitution();
        fixtureDef.restitutionThreshold = fixture->GetRestitutionThreshold();
        fixtureDef.isSensor = fixture->IsSensor();
        fixtureDef.filter = fixture->GetFilterData();
        twin->CreateFixture(&fixtureDef);
    }
    // The fixtures entered the broad phase at the origin and move only now. Creating them in place
    // could give a different tree, and with it a different order of contacts.
    if (madeAtOrigin)
        twin->SetTransform(body.GetPosition(), body.GetAngle());
    // The key is an address: a destroyed body's entry must go before Box2D reuses that address, or
    // the map would take the new body for the old one.
    twinOf[&body] = twin;
}

void TwinWorld::copyJoint(b2Joint& joint) {
    // Leaving a joint out would make the copy move differently, so any other type ends the program
    // with status 2.
    if (joint.GetType() != e_distanceJoint) {
        std::fprintf(stderr, "TwinWorld: only distance joints can be copied (type %d)\n",
                     static_cast<int>(joint.GetType()));
        std::exit(2);
    }
    const auto& distance = static_cast<const b2DistanceJoint&>(joint);
    b2DistanceJointDef def;
    def.bodyA = twinOf.at(joint.GetBodyA());
    def.bodyB = twinOf.at(joint.GetBodyB());
    def.collideConnected = joint.GetCollideConnected();
    def.localAnchorA = distance.GetLocalAnchorA();
    def.localAnchorB = distance.GetLocalAnchorB();
    def.length = distance.GetLength();
    def.minLength = distance.GetMinLength();
    def.maxLength = distance.GetMaxLength();
    def.stiffness = distance.GetStiffness();
    def.damping = distance.GetDamping();
    copy.CreateJoint(&def);
}

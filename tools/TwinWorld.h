#pragma once
// A second Box2D world that repeats, operation for operation, what happens to
// a source world: its bodies are made in the source's order, in the same way,
// with the same fixtures and joints, and destroyed in the order the source
// lost them. Box2D's results depend on that history (broad-phase tree, contact
// order, warm starting), so only such a twin, stepped with the same time
// steps, does exactly the source's work and ends with positions equal to the
// bit. Stepping it alone times the raw b2World::Step.

#include <box2d/box2d.h>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class TwinWorld {
public:
    /// True for a body that was made at the origin and then moved there with
    /// SetTransform (as the physics kit makes polygons), which leaves a
    /// different broad-phase history than making it in place.
    using MadeAtOrigin = std::function<bool(const b2Body*)>;

    /// Copies the source's settings, bodies and joints. The source must not
    /// have been stepped yet.
    TwinWorld(b2World& source, const MadeAtOrigin& madeAtOrigin);
    TwinWorld(const TwinWorld&) = delete;
    TwinWorld& operator=(const TwinWorld&) = delete;

    /// One plain step; returns its wall time in milliseconds.
    double step(float seconds, int velocityIterations, int positionIterations);

    /// Copies the source's bodies that have no twin yet: those made since the
    /// last call and not stepped since. Returns them in their order of making.
    std::vector<const b2Body*> copyNewBodies(b2World& source, const MadeAtOrigin& madeAtOrigin);
    /// Repeats on the twin what the physics kit's setPosition did to this
    /// source body since the last step.
    void repeatSetPosition(const b2Body* sourceBody);
    /// Destroys the twins of these source bodies, in this order.
    void destroyTwinsOf(const std::vector<const b2Body*>& gone);
    bool hasTwin(const b2Body* sourceBody) const { return twinOf.count(sourceBody) != 0; }

    const b2World& world() const { return copy; }

    /// FNV-1a over the bits of every body's position and angle, in body-list
    /// order: equal for two worlds that did the same work.
    static std::uint64_t checksum(const b2World& world);

private:
    void copyBody(const b2Body& body, bool madeAtOrigin);
    void copyJoint(b2Joint& joint);

    b2World copy;
    std::unordered_map<const b2Body*, b2Body*> twinOf;
};

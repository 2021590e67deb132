#pragma once
// Box2D asserts (and in release silently does nothing) when bodies or joints
// are made in a missing world or during its step; the kit logs instead.

#include "ofLog.h"
#include <box2d/box2d.h>

namespace ofxBox2dWorldAccess {

/// True when the world exists and is not inside Step; otherwise logs an
/// error naming the caller.
inline bool canChange(const b2World* world, const char* caller) {
    if (world == nullptr) {
        ofLog(OF_LOG_ERROR) << caller << ": b2World is null";
        return false;
    }
    if (world->IsLocked()) {
        ofLog(OF_LOG_ERROR) << caller << ": b2World is stepping, it cannot change now";
        return false;
    }
    return true;
}

} // namespace ofxBox2dWorldAccess

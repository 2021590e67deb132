#pragma once
// Box2D's b2PolygonShape::Set asserts on input it cannot make a convex
// polygon of; the kit checks first, with slightly stricter tolerances.

#include <box2d/box2d.h>
#include <string>
#include <vector>

namespace ofxBox2dPolygonCheck {

/// Empty when Set accepts the points (metres): 3 to b2_maxPolygonVertices
/// of them whose convex hull, after merging points closer than
/// b2_linearSlop, has at least 3 corners and a real area. Otherwise the
/// reason, for the log.
std::string whyNotConvexPolygon(const std::vector<b2Vec2>& points);

} // namespace ofxBox2dPolygonCheck

#pragma once
// A body made from an outline: one solid convex polygon, or an open chain of
// thin edges. The outline's points are pixels relative to the body's origin.

#include "ofPolyline.h"
#include "ofVec2f.h"
#include "ofxBox2dBaseShape.h"
#include <box2d/box2d.h>
#include <vector>

class ofxBox2dPolygon : public ofxBox2dBaseShape, public ofPolyline {
public:
    /// Makes a new body with its origin at the world origin, dynamic when
    /// density > 0, else static; a body the shape had before stays in its
    /// world and is forgotten.
    /// - bIsEdgeChain false: one convex polygon fixture from every outline
    ///   point except the last (which repeats the first). Box2D takes at
    ///   most 8 points and builds their convex hull, so the winding does not
    ///   matter.
    /// - bIsEdgeChain true: an open chain of two-sided edge fixtures through
    ///   all outline points in order.
    /// Fewer than 3 outline points logs "need at least 3 points"; points
    /// that make no polygon (too many, or no area) or no chain also log an
    /// error. In those cases, and with a null world, no body is made.
    void create(b2World* world);

    /// Spring pulls toward (x, y) pixels for the next step, one at each
    /// vertex of the body: amount × the offset in metres from the vertex to
    /// the target, in newtons, applied at the vertex. Wakes the body.
    void addAttractionPoint(float x, float y, float amount);
    void addAttractionPoint(ofVec2f point, float amount);

    /// The outline at the body's position and angle, always as lines.
    void draw() override;

    bool bIsEdgeChain = true;

private:
    std::vector<b2Vec2> bodyVertices; // metres, in the body's frame
};

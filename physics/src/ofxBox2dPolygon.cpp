/*
 * Turns the polyline's vertices into a body, either as a row of two-sided edges or as one solid
 * convex polygon. The outline is checked before createBody runs, so a rejected one leaves the
 * world as it was. The corners Box2D works with are kept in bodyVertices for the attraction
 * forces.
 */
#include "ofxBox2dPolygon.h"
#include "PolygonCheck.h"
#include "Units.h"
#include "WorldAccess.h"
#include "ofGraphics.h"
#include "ofLog.h"
#include <string>

using namespace ofxBox2dUnits;

namespace {

std::vector<b2Vec2> outlineInMetres(const std::vector<ofVec2f>& outline) {
    std::vector<b2Vec2> points;
    points.reserve(outline.size());
    for (const ofVec2f& p : outline)
        points.push_back(toMetres(p.x, p.y));
    return points;
}

// Edges shorter than the slop make Box2D's collision unstable; skip them.
std::vector<b2Vec2> withoutShortEdges(const std::vector<b2Vec2>& points) {
    // Each point is measured from the last one kept, so small steps add up: with a slop of 0.005,
    // points at 0, 0.003 and 0.006 keep the first and the third.
    std::vector<b2Vec2> kept;
    for (const b2Vec2& p : points)
        if (kept.empty() || b2DistanceSquared(kept.back(), p) > b2_linearSlop * b2_linearSlop)
            kept.push_back(p);
    return kept;
}

} // namespace

void ofxBox2dPolygon::create(b2World* world) {
    const char* caller = "ofxBox2dPolygon::create";
    if (size() < 3) {
        ofLog(OF_LOG_ERROR) << caller << ": need at least 3 points";
        return;
    }
    std::vector<b2Vec2> points = outlineInMetres(getVertices());

    if (bIsEdgeChain) {
        points = withoutShortEdges(points);
        if (points.size() < 2) {
            ofLog(OF_LOG_ERROR) << caller << ": the outline's points all coincide";
            return;
        }
        if (!createBody(world, b2Vec2(0, 0), caller))
            return;
        // Four points give three edges; the ring closes only if the outline repeats its first
        // point at the end.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(points[i], points[i + 1]);
            attachFixture(edge);
        }
        bodyVertices = points;
        return;
    }

    points.pop_back(); // the last point closes the outline onto the first
    const std::string problem = ofxBox2dPolygonCheck::whyNotConvexPolygon(points);
    if (!problem.empty()) {
        ofLog(OF_LOG_ERROR) << caller << ": " << problem;
        return;
    }
    if (!createBody(world, b2Vec2(0, 0), caller))
        return;
    b2PolygonShape shape;
    shape.Set(points.data(), static_cast<int32>(points.size()));
    attachFixture(shape);
    // Set builds a hull and may reorder or merge points, so the corners are taken from the shape.
    bodyVertices.assign(shape.m_vertices, shape.m_vertices + shape.m_count);
}

void ofxBox2dPolygon::addAttractionPoint(float x, float y, float amount) {
    if (body == nullptr)
        return;
    const b2Vec2 target = toMetres(x, y);
    // Pulling at each corner's present world position can turn the body as well as move it.
    for (const b2Vec2& vertex : bodyVertices) {
        const b2Vec2 point = body->GetWorldPoint(vertex);
        body->ApplyForce(amount * (target - point), point, true);
    }
}

void ofxBox2dPolygon::addAttractionPoint(ofVec2f point, float amount) {
    addAttractionPoint(point.x, point.y, amount);
}

void ofxBox2dPolygon::draw() {
    if (!pushBodyTransform())
        return;
    ofPolyline::draw();
    ofPopMatrix();
}

#include "PolygonCheck.h"
#include <algorithm>

namespace ofxBox2dPolygonCheck {

namespace {

// Box2D merges points closer than half a slop; merging at a whole slop keeps
// every hull we accept at least as large as the one Box2D builds.
constexpr float kMergeDistance = b2_linearSlop;
// Box2D asserts an area above FLT_EPSILON (m²); demand far more so rounding
// in its own hull cannot tip it over.
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;

std::vector<b2Vec2> mergeClosePoints(const std::vector<b2Vec2>& points) {
    std::vector<b2Vec2> unique;
    for (const b2Vec2& p : points) {
        const bool close = std::any_of(unique.begin(), unique.end(), [&](const b2Vec2& q) {
            return b2DistanceSquared(p, q) < kMergeDistance * kMergeDistance;
        });
        if (!close)
            unique.push_back(p);
    }
    return unique;
}

// Andrew's monotone chain; drops collinear points.
std::vector<b2Vec2> convexHull(std::vector<b2Vec2> points) {
    std::sort(points.begin(), points.end(), [](const b2Vec2& p, const b2Vec2& q) {
        return p.x < q.x || (p.x == q.x && p.y < q.y);
    });
    if (points.size() < 3)
        return points;
    std::vector<b2Vec2> hull(2 * points.size());
    std::size_t k = 0;
    auto turn = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
        return b2Cross(a - o, b - o);
    };
    for (const b2Vec2& p : points) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    const std::size_t lowerSize = k + 1;
    for (auto it = points.rbegin() + 1; it != points.rend(); ++it) {
        while (k >= lowerSize && turn(hull[k - 2], hull[k - 1], *it) <= 0)
            --k;
        hull[k++] = *it;
    }
    hull.resize(k - 1);
    return hull;
}

float area(const std::vector<b2Vec2>& polygon) {
    float twiceArea = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        twiceArea += b2Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return 0.5f * twiceArea;
}

} // namespace

std::string whyNotConvexPolygon(const std::vector<b2Vec2>& points) {
    if (points.size() < 3)
        return "need at least 3 points";
    if (points.size() > b2_maxPolygonVertices)
        return "a polygon takes at most " + std::to_string(b2_maxPolygonVertices) + " points";
    const std::vector<b2Vec2> hull = convexHull(mergeClosePoints(points));
    if (hull.size() < 3 || area(hull) <= kMinArea)
        return "the points enclose no area (duplicates or on one line)";
    return {};
}

} // namespace ofxBox2dPolygonCheck

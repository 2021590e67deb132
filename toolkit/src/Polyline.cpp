/*
 * Stores a list of points and draws it as separate ofLine segments.
 */
#include "ofGraphics.h"
#include "ofPolyline.h"

void ofPolyline::addVertex(float x, float y, float) {
    points.emplace_back(x, y);
}

void ofPolyline::clear() {
    points.clear();
    closed = false;
}

void ofPolyline::draw() const {
    for (std::size_t i = 1; i < points.size(); ++i)
        ofLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    // With two points, the closing segment would only retrace the first.
    if (closed && points.size() > 2)
        ofLine(points.back().x, points.back().y, points.front().x, points.front().y);
}

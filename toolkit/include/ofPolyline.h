#pragma once
// An outline of points, open or closed.

#include "ofVec2f.h"
#include <vector>

class ofPolyline {
public:
    virtual ~ofPolyline() = default;

    /// Appends a point; z is accepted and ignored (the game is flat).
    void addVertex(float x, float y, float z = 0);
    /// Marks the outline closed; adds no point.
    void close() { closed = true; }
    bool isClosed() const { return closed; }
    void clear();
    std::size_t size() const { return points.size(); }
    const std::vector<ofVec2f>& getVertices() const { return points; }

    /// Draws the outline as lines in the current colour, joining the last
    /// point to the first when closed.
    void draw() const;

private:
    std::vector<ofVec2f> points;
    bool closed = false;
};

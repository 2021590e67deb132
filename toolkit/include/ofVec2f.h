#pragma once
// A 2D vector of two floats.

class ofVec2f {
public:
    ofVec2f() = default;
    ofVec2f(float x, float y) : x(x), y(y) {}

    float length() const;
    float lengthSquared() const { return x * x + y * y; }
    /// Scales the vector down to the given length if it is longer; a zero
    /// vector stays zero.
    ofVec2f& limit(float max);

    ofVec2f operator+(const ofVec2f& o) const { return {x + o.x, y + o.y}; }
    ofVec2f operator-(const ofVec2f& o) const { return {x - o.x, y - o.y}; }
    ofVec2f operator*(float f) const { return {x * f, y * f}; }
    ofVec2f& operator+=(const ofVec2f& o);
    ofVec2f& operator-=(const ofVec2f& o);
    bool operator==(const ofVec2f& o) const { return x == o.x && y == o.y; }

    float x = 0;
    float y = 0;
};

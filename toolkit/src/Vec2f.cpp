/*
 * Length, limiting and in-place arithmetic for 2D vectors.
 */
#include "ofVec2f.h"
#include <cmath>

float ofVec2f::length() const {
    return std::sqrt(x * x + y * y);
}

ofVec2f& ofVec2f::limit(float max) {
    float lengthSq = lengthSquared();
    // Comparing squares spares short vectors the root. (3, 4) limited to 2 is scaled by 2/5 to
    // (1.2, 1.6).
    if (lengthSq > max * max && lengthSq > 0) {
        float ratio = max / std::sqrt(lengthSq);
        x *= ratio;
        y *= ratio;
    }
    return *this;
}

ofVec2f& ofVec2f::operator+=(const ofVec2f& o) {
    x += o.x;
    y += o.y;
    return *this;
}

ofVec2f& ofVec2f::operator-=(const ofVec2f& o) {
    x -= o.x;
    y -= o.y;
    return *this;
}

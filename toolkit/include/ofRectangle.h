#pragma once
// An axis-aligned rectangle given by its top-left corner and size.

class ofRectangle {
public:
    ofRectangle() = default;
    ofRectangle(float x, float y, float width, float height)
        : x(x), y(y), width(width), height(height) {}

    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

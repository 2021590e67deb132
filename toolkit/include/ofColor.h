#pragma once
// An RGBA colour of four 8-bit channels.

class ofColor {
public:
    /// Opaque white.
    ofColor() = default;
    ofColor(float red, float green, float blue, float alpha = 255);
    /// A grey of the given level.
    explicit ofColor(float gray, float alpha = 255);

    /// Grey: red, green and blue are gray cut toward zero.
    void set(float gray, float alpha = 255);
    void set(float red, float green, float blue, float alpha = 255);

    /// Sets the colour from hue, saturation and brightness, all on a 0..255
    /// scale. Saturation and brightness are clamped to 0..255. A hue whose
    /// sector (floor of hue * 6 / 255) lies outside 0..5 leaves red, green and
    /// blue unchanged. The alpha is written in every case.
    void setHsb(float hue, float saturation, float brightness, float alpha);

    unsigned char r = 255;
    unsigned char g = 255;
    unsigned char b = 255;
    unsigned char a = 255;
};

/*
 * Fills a colour's byte channels from floats on a 0 to 255 scale, given as grey, RGB or HSB. The
 * constructors and the grey set end in the four-argument set; setHsb converts by itself.
 */
#include "ofColor.h"
#include <algorithm>
#include <cmath>

namespace {
// Clamps before the cast, since converting an out-of-range float is undefined. The fraction is
// dropped: 300 gives 255, 99.9 gives 99.
unsigned char toChannel(float v) {
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 255.0f));
}
} // namespace

ofColor::ofColor(float red, float green, float blue, float alpha) {
    set(red, green, blue, alpha);
}

ofColor::ofColor(float gray, float alpha) {
    set(gray, alpha);
}

void ofColor::set(float gray, float alpha) {
    set(gray, gray, gray, alpha);
}

void ofColor::set(float red, float green, float blue, float alpha) {
    r = toChannel(red);
    g = toChannel(green);
    b = toChannel(blue);
    a = toChannel(alpha);
}

void ofColor::setHsb(float hue, float saturation, float brightness, float alpha) {
    saturation = std::clamp(saturation, 0.0f, 255.0f);
    brightness = std::clamp(brightness, 0.0f, 255.0f);
    // Set ahead of the early returns, so alpha changes even when the hue leaves the colour as it
    // was.
    a = toChannel(alpha);
    if (brightness == 0) {
        r = g = b = 0;
        return;
    }
    if (saturation == 0) {
        r = g = b = toChannel(brightness);
        return;
    }
    // Splits the hue into six sectors of 42.5 each. Hue 85 gives 2.0, so sector 2 and rest 0; at
    // full saturation and brightness low and rising are 0, which makes pure green.
    float hueSix = hue * 6.0f / 255.0f;
    float sectorF = std::floor(hueSix);
    // Hues outside 0..255 fall outside the six sectors: the colour keeps its
    // red, green and blue (the drift relies on this to hold a colour).
    if (!(sectorF >= 0 && sectorF <= 5))
        return;
    // A NaN hue fails the range test too, so this cast only sees 0 to 5.
    int sector = static_cast<int>(sectorF);
    float rest = hueSix - sectorF;
    float s = saturation / 255.0f;
    float low = (1 - s) * brightness;
    float falling = (1 - s * rest) * brightness;
    float rising = (1 - s * (1 - rest)) * brightness;
    float red = 0, green = 0, blue = 0;
    switch (sector) {
    case 0:
        red = brightness;
        green = rising;
        blue = low;
        break;
    case 1:
        red = falling;
        green = brightness;
        blue = low;
        break;
    case 2:
        red = low;
        green = brightness;
        blue = rising;
        break;
    case 3:
        red = low;
        green = falling;
        blue = brightness;
        break;
    case 4:
        red = rising;
        green = low;
        blue = brightness;
        break;
    default:
        red = brightness;
        green = low;
        blue = falling;
        break;
    }
    r = toChannel(red);
    g = toChannel(green);
    b = toChannel(blue);
}

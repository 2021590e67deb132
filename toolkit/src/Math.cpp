/*
 * Random numbers built from 15-bit draws of the C library's generator, and linear mapping between
 * ranges.
 */
#include "ofMath.h"
#include <cstdlib>

namespace {
// 15 random bits, 0..32767, from the C library's generator. The high bits
// of glibc's rand() are its best ones.
int drawR() {
    return (std::rand() >> 16) & 0x7fff;
}
} // namespace

void ofSeedRandom(int seed) {
    std::srand(static_cast<unsigned>(seed));
}

float ofRandom(float max) {
    // Dividing by 32768, one more than the largest draw, keeps a positive max out of reach: with
    // max 10, a draw of 16384 gives 5.
    return static_cast<float>(static_cast<double>(max) * drawR() / 32768.0);
}

float ofRandom(float min, float max) {
    if (min == max)
        return min;
    return static_cast<float>(min + (static_cast<double>(max) - min) * drawR() / 32768.0);
}

float ofRandomuf() {
    return static_cast<float>(drawR() / 32768.0);
}

float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp) {
    if (inputMin == inputMax)
        return outputMin;
    // Mapping 15 from 0..10 to 100..200 gives 250 unclamped and 200 clamped.
    float out = (value - inputMin) / (inputMax - inputMin) * (outputMax - outputMin) + outputMin;
    if (clamp) {
        // The output range may run downwards, so its ends are sorted before clamping.
        float lo = outputMin < outputMax ? outputMin : outputMax;
        float hi = outputMin < outputMax ? outputMax : outputMin;
        if (out < lo)
            out = lo;
        if (out > hi)
            out = hi;
    }
    return out;
}

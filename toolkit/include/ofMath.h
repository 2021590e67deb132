#pragma once
// Random numbers and linear mapping.
//
// Every random function draws r uniformly from 0..32767 out of the C
// library's generator, so one seed fixes the whole sequence.

/// Seeds the C library's generator that all random functions share.
void ofSeedRandom(int seed);

/// max * r / 32768: uniform in [0, max). Always draws one number.
float ofRandom(float max);

/// min + (max - min) * r / 32768, rounded to float: uniform in [min, max).
/// Returns min and draws nothing when min equals max.
float ofRandom(float min, float max);

/// r / 32768: uniform in [0, 1).
float ofRandomuf();

/// Maps value linearly from [inputMin, inputMax] onto [outputMin, outputMax].
/// With clamp the result stays between the two output ends (in either order).
/// An empty input range gives outputMin.
float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp = false);

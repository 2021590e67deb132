#pragma once
// Numbers written as text.

#include "ofVec2f.h"
#include <string>

/// Decimal, with a minus sign when negative.
std::string ofToString(int value);
std::string ofToString(unsigned long long value);
/// Six significant digits in general notation: fixed when the decimal
/// exponent lies in -4..5, otherwise scientific; trailing zeros and a bare
/// point removed; an exponent has its sign and at least three digits
/// (2.5e-005).
std::string ofToString(float value);
std::string ofToString(double value);
/// Fixed notation with exactly `precision` decimals.
std::string ofToString(double value, int precision);
/// "x, y", each by the float rule.
std::string ofToString(const ofVec2f& value);

/// The eight bytes of the double's IEEE 754 bit pattern, most significant
/// first, as 16 lower-case hexadecimal digits.
std::string ofToHex(double value);

/*
 * Turns numbers and vectors into text through the C formatting functions. The float and vector
 * overloads end in the plain double one, so they share its exponent rule.
 */
#include "ofString.h"
#include <cstdint>
#include <cstdio>
#include <cstring>

std::string ofToString(int value) {
    return std::to_string(value);
}

std::string ofToString(unsigned long long value) {
    return std::to_string(value);
}

std::string ofToString(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    // %g writes at least two exponent digits; our texts use at least three.
    std::string out = text;
    std::size_t e = out.find('e');
    if (e != std::string::npos && e + 2 < out.size()) {
        // 1e20 prints as "1e+20": two digits follow the sign, so one zero goes in at e + 2 and
        // gives "1e+020".
        std::size_t digits = out.size() - (e + 2);
        if (digits < 3)
            out.insert(e + 2, 3 - digits, '0');
    }
    return out;
}

std::string ofToString(float value) {
    return ofToString(static_cast<double>(value));
}

std::string ofToString(double value, int precision) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", precision, value);
    return text;
}

std::string ofToString(const ofVec2f& value) {
    return ofToString(value.x) + ", " + ofToString(value.y);
}

std::string ofToHex(double value) {
    std::uint64_t bits = 0;
    // Copies the bit pattern, not the number: 1.0 gives 3ff0000000000000, and -0.0 differs from
    // 0.0.
    std::memcpy(&bits, &value, sizeof bits);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

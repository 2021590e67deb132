#pragma once
// Constants shared by the toolkit's modules.

#include <cstdint>

constexpr float PI = 3.14159265358979323846f;
constexpr float TWO_PI = 6.28318530717958647693f;
constexpr float HALF_PI = 1.57079632679489661923f;

/// Window modes for ofSetupOpenGL.
enum ofWindowMode { OF_WINDOW = 0, OF_FULLSCREEN = 1 };

/// Key codes beyond the character range: the arrow keys.
constexpr int OF_KEY_ESC = 27;
constexpr int OF_KEY_LEFT = 356;
constexpr int OF_KEY_UP = 357;
constexpr int OF_KEY_RIGHT = 358;
constexpr int OF_KEY_DOWN = 359;

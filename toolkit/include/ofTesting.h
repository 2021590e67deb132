#pragma once
// Hooks for tests that run the toolkit without a window, and for benchmarks.

#include <cstdint>

/// From now on ofGetElapsedTimef returns seconds until cleared.
void ofTestSetElapsedTime(float seconds);
void ofTestClearElapsedTime();
/// Sets the count that ofGetFrameNum returns.
void ofTestSetFrameNum(uint64_t frame);
/// Sets the window size that ofGetWidth/ofGetHeight report.
void ofTestSetWindowSize(int width, int height);

/// Where the window loop's latest frame spent its time outside the
/// application's update and draw, in milliseconds.
struct ofTestLoopTimes {
    double eventsMs = 0; ///< window events, before update
    double flushMs = 0;  ///< batched shapes sent to OpenGL, and any screenshot
    double swapMs = 0;   ///< the buffer swap
};
ofTestLoopTimes ofTestGetLoopTimes();

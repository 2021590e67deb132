#pragma once
// Hooks for tests that run the toolkit without a window.

#include <cstdint>

/// From now on ofGetElapsedTimef returns seconds until cleared.
void ofTestSetElapsedTime(float seconds);
void ofTestClearElapsedTime();
/// Sets the count that ofGetFrameNum returns.
void ofTestSetFrameNum(uint64_t frame);
/// Sets the window size that ofGetWidth/ofGetHeight report.
void ofTestSetWindowSize(int width, int height);

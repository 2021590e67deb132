/*
 * Holds the single FrameState, built on first use, and answers the public getters from it. The
 * test setters write the same object, so tests can set a frame number or size without a window.
 */
#include "FrameState.h"
#include "ofAppRunner.h"
#include "ofTesting.h"

namespace of::internal {
FrameState& frameState() {
    static FrameState state;
    return state;
}
} // namespace of::internal

using of::internal::frameState;

uint64_t ofGetFrameNum() {
    return frameState().frameNum;
}
float ofGetFrameRate() {
    return frameState().frameRate;
}
int ofGetWidth() {
    return frameState().width;
}
int ofGetHeight() {
    return frameState().height;
}

void ofTestSetFrameNum(uint64_t frame) {
    frameState().frameNum = frame;
}
void ofTestSetWindowSize(int width, int height) {
    frameState().width = width;
    frameState().height = height;
}

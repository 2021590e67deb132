#pragma once
// State of the window and the frame loop that the public getters read. The
// run loop writes it; tests set it through ofTesting.h.

#include <cstdint>

namespace of::internal {

struct FrameState {
    uint64_t frameNum = 0;
    float frameRate = 0; // smoothed, frames per second
    int targetFrameRate = 60;
    int width = 0; // window size in pixels
    int height = 0;
};

/// The one frame state of the process (main thread only).
FrameState& frameState();

} // namespace of::internal

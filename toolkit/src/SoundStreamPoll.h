#pragma once
// The sound streams' share of the frame loop.

namespace of::internal {

/// Once a frame, on the main thread. A stream whose device failed or stalled
/// is stopped and closed here, never on its own audio thread; while it is lost its input
/// listener gets silent buffers at the real-time rate, and every few seconds
/// a quiet try opens it again.
void pollSoundStreams();

} // namespace of::internal

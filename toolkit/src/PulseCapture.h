#pragma once
// Capture from the default source of a sound server that speaks the
// PulseAudio protocol. The source is opened by the exact name the server
// reports as its default, never matched by description: PipeWire describes a
// sink's monitor like the sink, so a microphone and speakers that share a
// description are told apart only by name.

#include <memory>
#include <ostream>
#include <string>

#include "AudioDevice.h"
#include "PulseConnection.h"

namespace of::internal {

/// Opens an input-only stream (settings.outChannels must be 0) on the
/// server's default source, not yet started. Throws std::exception when no
/// server is ready, it has no default source, or the stream fails, each
/// before the deadline. Its buffers reach client on the stream's own thread,
/// settings.bufferFrames frames each; a lost server reports deviceGone.
std::unique_ptr<AudioDevice> openPulseCapture(const StreamSettings& settings, AudioClient& client,
                                              PulseConnection::Clock::time_point deadline);

/// Prints the server's sinks and sources, marking as the input the source
/// named input, or the default source when input is empty. False, printing
/// nothing, when no server answers in time.
bool listPulseDevices(std::ostream& out, const std::string& input = "");

} // namespace of::internal

#pragma once
// Streams over RtAudio on its ALSA or PulseAudio api.

#include <memory>
#include <ostream>
#include <string>

#include "AudioDevice.h"

namespace of::internal {

enum class RtAudioApi { Pulse, Alsa };

/// False when this RtAudio was built without the api.
bool rtAudioHasApi(RtAudioApi api);
/// The api's name, as RtAudio displays it.
std::string rtAudioApiName(RtAudioApi api);

/// Opens a stream on the api's default devices whose buffers go to client.
/// Throws std::exception on failure. quiet: errors are expected and stay out
/// of the log.
std::unique_ptr<AudioDevice> openRtAudioDevice(RtAudioApi api, const StreamSettings& settings,
                                               AudioClient& client, bool quiet);

/// Prints the api's devices; false, printing nothing, when it knows none.
bool listRtAudioDevices(RtAudioApi api, std::ostream& out);

} // namespace of::internal

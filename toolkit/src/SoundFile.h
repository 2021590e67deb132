#pragma once
// Reads a whole sound file into memory as 16-bit samples.

#include <cstdint>
#include <string>
#include <vector>

namespace of::internal {

struct DecodedSound {
    std::vector<int16_t> samples; // interleaved frames
    int channels = 0;             // 1 or 2
    int sampleRate = 0;           // frames per second
};

/// Decodes a mono or stereo file of any format libsndfile reads. On failure
/// returns false and puts the reason in error.
bool decodeSoundFile(const std::string& path, DecodedSound& sound, std::string& error);

} // namespace of::internal

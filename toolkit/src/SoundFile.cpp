#include "SoundFile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sndfile.h>

namespace of::internal {

namespace {

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

} // namespace

bool decodeSoundFile(const std::string& path, DecodedSound& sound, std::string& error) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    if (info.channels != 1 && info.channels != 2) {
        error = "unsupported channel count " + std::to_string(info.channels);
        return false;
    }
    // Read as floats in -1..1 whatever the file holds (libsndfile would not
    // scale float data read as shorts), in chunks: the frame count in the
    // header is not always reliable.
    std::vector<int16_t> samples;
    constexpr sf_count_t chunkFrames = 16384;
    std::vector<float> chunk(static_cast<size_t>(chunkFrames * info.channels));
    for (;;) {
        const sf_count_t frames = sf_readf_float(file.get(), chunk.data(), chunkFrames);
        if (frames <= 0) {
            break;
        }
        for (sf_count_t i = 0; i < frames * info.channels; ++i) {
            // Scaled by 32768 as libsndfile divides 16-bit data by it, so
            // 16-bit files come back exactly.
            const long value = std::lround(chunk[static_cast<size_t>(i)] * 32768.0f);
            samples.push_back(static_cast<int16_t>(std::clamp(value, -32768L, 32767L)));
        }
    }
    if (samples.empty()) {
        error = "no audio frames";
        return false;
    }
    if (info.samplerate <= 0) {
        error = "invalid sample rate";
        return false;
    }
    sound.samples = std::move(samples);
    sound.channels = info.channels;
    sound.sampleRate = info.samplerate;
    return true;
}

} // namespace of::internal

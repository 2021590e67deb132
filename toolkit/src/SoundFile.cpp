#include "SoundFile.h"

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
    // Float files hold -1..1; scale them to the full 16-bit range.
    sf_command(file.get(), SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);

    // Read in chunks: the frame count in the header is not always reliable.
    std::vector<int16_t> samples;
    constexpr sf_count_t chunkFrames = 16384;
    std::vector<short> chunk(static_cast<size_t>(chunkFrames * info.channels));
    for (;;) {
        const sf_count_t frames = sf_readf_short(file.get(), chunk.data(), chunkFrames);
        if (frames <= 0) {
            break;
        }
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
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

// Writes the game's sounds (16-bit WAV, 44100 Hz) and flare images (RGBA PNG)
// into the folder given as the only argument. The output is deterministic.
//
// Sounds are sums of sine partials on a C major pentatonic set with a soft
// attack and an exponential decay, faded to zero at the end of the file and
// normalised to a peak of -6 dBFS.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>
#include <sndfile.h>
#include <unistd.h>

namespace {

constexpr int kSampleRate = 44100; // frames per second
constexpr double kPeak = 0.5;      // -6 dBFS
constexpr double kEndFade = 0.015; // seconds
constexpr double kPi = 3.14159265358979323846;

// The pentatonic pitch set, in hertz.
constexpr double C4 = 261.63, G4 = 392.00, A4 = 440.00, C5 = 523.25, D5 = 587.33, E5 = 659.26,
                 G5 = 783.99, A5 = 880.00;

// ---------------------------------------------------------------- sounds --

struct Partial {
    double ratio;      // of the note's frequency
    double gain;       // relative to the fundamental
    double decayScale; // the partial decays this many times faster
};

// A wooden bar: free-bar overtone ratios that die away quickly.
const std::vector<Partial> kBar = {{1.0, 1.0, 1.0}, {2.756, 0.30, 2.5}, {5.404, 0.10, 4.0}};
// A soft bell-like tone.
const std::vector<Partial> kTone = {{1.0, 1.0, 1.0}, {2.0, 0.25, 1.8}, {3.0, 0.08, 2.6}};
// Odd harmonics falling as 1/n^2, like a triangle wave: mellow for pads.
const std::vector<Partial> kTriangle = {{1.0, 1.0, 1.0}, {3.0, 1.0 / 9, 1.5}, {5.0, 1.0 / 25, 2.0}};

struct Note {
    double start;     // seconds
    double frequency; // hertz
    double gain;
    double attack; // seconds, raised-cosine rise from zero
    double decay;  // seconds, time constant of the exponential fall
    const std::vector<Partial>* partials;
};

using Channel = std::vector<double>;

void addNote(Channel& channel, const Note& note) {
    const auto first = static_cast<size_t>(std::lround(note.start * kSampleRate));
    for (size_t i = first; i < channel.size(); ++i) {
        const double t = static_cast<double>(i - first) / kSampleRate;
        const double rise = t < note.attack ? 0.5 - 0.5 * std::cos(kPi * t / note.attack) : 1.0;
        const double held = std::max(0.0, t - note.attack);
        double value = 0;
        for (const Partial& p : *note.partials) {
            value += p.gain * std::exp(-held * p.decayScale / note.decay) *
                     std::sin(2 * kPi * note.frequency * p.ratio * t);
        }
        channel[i] += note.gain * rise * value;
    }
}

// A note heard through two slightly detuned oscillators: the slow beating
// between them gives the phasing. Different detunes per ear move it across.
void addPhasedNote(Channel& channel, Note note, double detune) {
    note.gain *= 0.5;
    addNote(channel, note);
    note.frequency *= detune;
    addNote(channel, note);
}

// Fades the last kEndFade seconds to zero so the end does not click.
void fadeOut(Channel& channel) {
    const auto fade = static_cast<size_t>(kEndFade * kSampleRate);
    const size_t n = channel.size();
    for (size_t i = 0; i < fade && i < n; ++i) {
        channel[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / fade);
    }
}

bool writeAtomically(const std::string& path, const std::string& temporary) {
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::string temporaryName(const std::string& path) {
    // Several build folders may run the generator at once.
    return path + ".tmp" + std::to_string(getpid());
}

bool writeWav(const std::string& path, std::vector<Channel> channels) {
    double peak = 0;
    for (Channel& channel : channels) {
        fadeOut(channel);
        for (double v : channel) {
            peak = std::max(peak, std::fabs(v));
        }
    }
    const double scale = peak > 0 ? kPeak / peak : 0;
    const size_t frames = channels[0].size();
    const int count = static_cast<int>(channels.size());
    std::vector<short> samples(frames * channels.size());
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < count; ++c) {
            samples[i * count + c] =
                static_cast<short>(std::lround(channels[c][i] * scale * 32767));
        }
    }

    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = count;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const std::string temporary = temporaryName(path);
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const sf_count_t written =
        sf_writef_short(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    if (written != static_cast<sf_count_t>(frames)) {
        std::fprintf(stderr, "%s: short write\n", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return writeAtomically(path, temporary);
}

Channel silence(double seconds) {
    return Channel(static_cast<size_t>(std::lround(seconds * kSampleRate)), 0.0);
}

std::vector<Channel> twoHits() {
    Channel mono = silence(0.5);
    addNote(mono, {0.00, E5, 1.0, 0.003, 0.060, &kBar});
    addNote(mono, {0.25, A5, 0.9, 0.003, 0.060, &kBar});
    return {mono};
}

std::vector<Channel> twoPhasedHits() {
    // The right ear hears each hit 4 ms later and a little sharper.
    Channel left = silence(0.5), right = silence(0.5);
    for (const auto& [start, pitch] : {std::pair{0.00, D5}, std::pair{0.25, G5}}) {
        addNote(left, {start, pitch, 1.0, 0.003, 0.070, &kBar});
        addNote(right, {start + 0.004, pitch * 1.004, 1.0, 0.003, 0.070, &kBar});
    }
    return {left, right};
}

std::vector<Channel> toneWithDecay() {
    Channel mono = silence(1.0);
    addNote(mono, {0.0, C5, 1.0, 0.005, 0.25, &kTone});
    return {mono};
}

std::vector<Channel> beatingTones() {
    // 440 and 443 Hz beat three times a second.
    Channel mono = silence(1.0);
    addNote(mono, {0.0, A4, 0.5, 0.005, 0.35, &kTone});
    addNote(mono, {0.0, A4 + 3.0, 0.5, 0.005, 0.35, &kTone});
    return {mono};
}

std::vector<Channel> phasedTone() {
    Channel left = silence(1.0), right = silence(1.0);
    const Note note{0.0, E5, 1.0, 0.005, 0.30, &kTone};
    addPhasedNote(left, note, 1.003);
    addPhasedNote(right, note, 0.997);
    return {left, right};
}

std::vector<Channel> phasedPad() {
    Channel left = silence(2.0), right = silence(2.0);
    for (double pitch : {C4, G4, D5}) {
        const Note note{0.0, pitch, 1.0, 0.120, 0.70, &kTriangle};
        addPhasedNote(left, note, 1.0020);
        addPhasedNote(right, note, 0.9985);
    }
    return {left, right};
}

std::vector<Channel> fourPhasedNotes() {
    Channel left = silence(4.0), right = silence(4.0);
    const double pitches[] = {A4, C5, D5, E5};
    for (int i = 0; i < 4; ++i) {
        const Note note{static_cast<double>(i), pitches[i], 1.0, 0.005, 0.22, &kTone};
        addPhasedNote(left, note, 1.004);
        addPhasedNote(right, note, 0.996);
    }
    return {left, right};
}

// ---------------------------------------------------------------- images --

struct Flare {
    const char* name;
    double red, green, blue; // tint of the outer glow, 0..1 (the core is white)
    double glowWidth;        // gaussian width, fraction of the radius
    int rays;
    double rayWidth;    // pixels
    double rayRotation; // radians
    double rayStrength;
    double ring; // strength of a faint halo ring, 0 for none
};

constexpr int kImageSize = 128; // pixels

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

std::vector<unsigned char> renderFlare(const Flare& flare) {
    std::vector<unsigned char> pixels(kImageSize * kImageSize * 4);
    const double centre = (kImageSize - 1) / 2.0;
    const double radius = kImageSize / 2.0;
    for (int y = 0; y < kImageSize; ++y) {
        for (int x = 0; x < kImageSize; ++x) {
            const double dx = x - centre, dy = y - centre;
            const double r = std::hypot(dx, dy) / radius; // 0 at the centre, 1 at the edge
            const double angle = std::atan2(dy, dx);
            double intensity = std::exp(-std::pow(r / flare.glowWidth, 2)) +
                               0.6 * std::exp(-std::pow(r / 0.08, 2));
            for (int k = 0; k < flare.rays; ++k) {
                const double d = angle - flare.rayRotation - 2 * kPi * k / flare.rays;
                if (std::cos(d) <= 0) {
                    continue;
                }
                const double across = r * radius * std::fabs(std::sin(d)); // pixels
                intensity += flare.rayStrength * std::exp(-std::pow(across / flare.rayWidth, 2)) *
                             std::exp(-r / 0.35);
            }
            if (flare.ring > 0) {
                intensity += flare.ring * std::exp(-std::pow((r - 0.6) / 0.05, 2));
            }
            // Alpha reaches zero before the border so the square never shows.
            const double alpha = std::clamp(intensity, 0.0, 1.0) * (1 - smoothstep(0.8, 1.0, r));
            const double white = std::clamp(intensity * intensity, 0.0, 1.0);
            unsigned char* p = &pixels[(y * kImageSize + x) * 4];
            p[0] = static_cast<unsigned char>(
                std::lround(255 * (flare.red + (1 - flare.red) * white)));
            p[1] = static_cast<unsigned char>(
                std::lround(255 * (flare.green + (1 - flare.green) * white)));
            p[2] = static_cast<unsigned char>(
                std::lround(255 * (flare.blue + (1 - flare.blue) * white)));
            p[3] = static_cast<unsigned char>(std::lround(255 * alpha));
        }
    }
    return pixels;
}

bool writePng(const std::string& path, const std::vector<unsigned char>& pixels) {
    const std::string temporary = temporaryName(path);
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(temporary.c_str());
        std::fprintf(stderr, "%s: could not write the image\n", path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kImageSize, kImageSize, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kImageSize; ++y) {
        png_write_row(png, &pixels[y * kImageSize * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return writeAtomically(path, temporary);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    bool ok = true;

    ok &= writeWav(folder + "0.5seconds2x.wav", twoHits());
    ok &= writeWav(folder + "0.5seconds2xPhase.wav", twoPhasedHits());
    ok &= writeWav(folder + "1second.wav", toneWithDecay());
    ok &= writeWav(folder + "1secondBeat.wav", beatingTones());
    ok &= writeWav(folder + "1secondPhase.wav", phasedTone());
    ok &= writeWav(folder + "2secondsphase.wav", phasedPad());
    ok &= writeWav(folder + "4x1secondPhase2.wav", fourPhasedNotes());

    const Flare flares[] = {
        {"flare01.png", 1.00, 0.85, 0.55, 0.30, 4, 1.6, 0.0, 0.55, 0.00},
        {"flare01a.png", 1.00, 0.80, 0.50, 0.36, 6, 2.2, kPi / 6, 0.35, 0.00},
        {"flare03.png", 0.55, 0.75, 1.00, 0.26, 8, 1.2, kPi / 8, 0.45, 0.00},
        {"flare03a.png", 0.50, 0.70, 1.00, 0.32, 0, 0.0, 0.0, 0.00, 0.12},
        {"flare04a.png", 1.00, 0.60, 0.80, 0.28, 5, 1.8, -kPi / 2, 0.50, 0.06},
    };
    for (const Flare& flare : flares) {
        ok &= writePng(folder + flare.name, renderFlare(flare));
    }
    return ok ? 0 : 1;
}

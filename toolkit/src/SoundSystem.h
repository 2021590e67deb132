#pragma once
// The process-wide OpenAL device, context and pool of voices that every
// ofSoundPlayer shares. Main thread only.

#include <cstdint>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

namespace of::internal {

struct DecodedSound;

/// Names one started instance. The voice may since have been taken by a
/// newer instance; the token tells.
struct VoiceHandle {
    int voice = -1;
    uint64_t token = 0;
};

class SoundSystem {
public:
    /// The one sound system. Never destroyed, so no AL call runs from a
    /// static destructor.
    static SoundSystem& instance();

    /// Opens the device and the voices on the first call. False when there is
    /// no output (then or ever after, including after shutdown).
    bool open();

    /// An AL buffer holding the sound, or 0 without output or on failure.
    ALuint createBuffer(const DecodedSound& sound);
    /// Stops every voice that plays the buffer and deletes it.
    void releaseBuffer(ALuint buffer);

    /// Starts the buffer on a free voice, or else on the voice that started
    /// longest ago. An empty handle without output, also once the output is
    /// lost (its sound server went away).
    VoiceHandle start(ALuint buffer, float gain, float pitch, bool loop);
    /// True while the voice still belongs to this instance and sounds.
    bool isSounding(const VoiceHandle& handle) const;
    void stop(const VoiceHandle& handle);
    void setGain(const VoiceHandle& handle, float gain);
    void setPitch(const VoiceHandle& handle, float pitch);

    /// Seconds that shutdown gives the sound server to answer before it
    /// leaves the device open rather than wait on the server.
    static constexpr double kShutdownAnswerSeconds = 0.5;

    /// Deletes all voices and buffers and closes the device for good. When
    /// the sound server does not answer within kShutdownAnswerSeconds, the
    /// device is left open instead: OpenAL Soft's teardown would wait out
    /// libpulse's 30 s timeout on it.
    void shutdown();

private:
    SoundSystem() = default;
    enum class State { Unopened, Open, NoOutput, Closed };

    struct Voice {
        ALuint source = 0;
        ALuint buffer = 0;
        uint64_t token = 0; // also the start order: larger started later
    };

    bool owns(const VoiceHandle& handle) const;
    bool outputConnected();
    bool openDevice();
    void closeDevice();

    State state = State::Unopened;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool reportsDisconnect = false; // the device has ALC_EXT_disconnect
    bool outputLost = false;
    std::vector<Voice> voices;
    std::vector<ALuint> buffers;
    uint64_t lastToken = 0;
};

} // namespace of::internal

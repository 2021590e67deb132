#include "SoundSystem.h"

#include <algorithm>

#include <AL/alext.h>

#include "SoundFile.h"
#include "SoundServerCheck.h"
#include "ofLog.h"
#include "ofSoundPlayer.h"

namespace of::internal {

SoundSystem& SoundSystem::instance() {
    // Leaked on purpose: its destructor would run after OpenAL Soft may have
    // torn itself down at exit.
    static SoundSystem* system = new SoundSystem;
    return *system;
}

bool SoundSystem::open() {
    if (state == State::Unopened) {
        if (soundServerAtStart() == SoundServerState::Hung) {
            // OpenAL Soft would wait on it twice, over libpulse and then over
            // ALSA's default device.
            state = State::NoOutput;
            ofLog(OF_LOG_WARNING)
                << "ofSoundPlayer: the sound server does not answer; all sounds stay silent";
        } else if (openDevice()) {
            state = State::Open;
        } else {
            state = State::NoOutput;
            ofLog(OF_LOG_WARNING)
                << "ofSoundPlayer: no audio output device; all sounds stay silent";
        }
    }
    return state == State::Open;
}

bool SoundSystem::openDevice() {
    device = alcOpenDevice(nullptr);
    if (!device) {
        return false;
    }
    reportsDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        closeDevice();
        return false;
    }
    ALuint sources[OF_SOUND_VOICES] = {};
    alGetError(); // only the first error is kept: clear the slate before checking
    alGenSources(OF_SOUND_VOICES, sources);
    if (alGetError() != AL_NO_ERROR) {
        closeDevice();
        return false;
    }
    voices.clear();
    for (ALuint source : sources) {
        // Relative to a listener at the origin, so every voice sounds centred.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        voices.push_back(Voice{source, 0, 0});
    }
    return true;
}

void SoundSystem::closeDevice() {
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device) {
        alcCloseDevice(device);
        device = nullptr;
    }
}

ALuint SoundSystem::createBuffer(const DecodedSound& sound) {
    if (state != State::Open) {
        return 0;
    }
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    const ALenum format = sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const auto bytes = static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t));
    alBufferData(buffer, format, sound.samples.data(), bytes, sound.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers.push_back(buffer);
    return buffer;
}

void SoundSystem::releaseBuffer(ALuint buffer) {
    if (state != State::Open || buffer == 0) {
        return;
    }
    // A buffer still attached to a source, even a stopped one, cannot be
    // deleted.
    for (Voice& voice : voices) {
        if (voice.buffer == buffer) {
            alSourceStop(voice.source);
            alSourcei(voice.source, AL_BUFFER, 0);
            voice.buffer = 0;
            voice.token = 0;
        }
    }
    buffers.erase(std::remove(buffers.begin(), buffers.end(), buffer), buffers.end());
    alDeleteBuffers(1, &buffer);
}

// OpenAL Soft disconnects the device for good when its sound server goes
// away; its voices then stop and every later start is silent.
bool SoundSystem::outputConnected() {
    if (outputLost) {
        return false;
    }
    if (!reportsDisconnect) {
        return true;
    }
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    if (connected == ALC_TRUE) {
        return true;
    }
    outputLost = true;
    ofLog(OF_LOG_WARNING) << "ofSoundPlayer: lost the audio output; all sounds stay silent";
    return false;
}

VoiceHandle SoundSystem::start(ALuint buffer, float gain, float pitch, bool loop) {
    if (state != State::Open || buffer == 0 || !outputConnected()) {
        return {};
    }
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(voices.size()); ++i) {
        ALint sourceState = AL_STOPPED;
        alGetSourcei(voices[i].source, AL_SOURCE_STATE, &sourceState);
        if (sourceState != AL_PLAYING) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) {
        // All busy: take the voice that started longest ago.
        const auto oldest =
            std::min_element(voices.begin(), voices.end(),
                             [](const Voice& a, const Voice& b) { return a.token < b.token; });
        chosen = static_cast<int>(oldest - voices.begin());
    }
    Voice& voice = voices[chosen];
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(voice.source, AL_GAIN, gain);
    alSourcef(voice.source, AL_PITCH, pitch);
    alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(voice.source);
    voice.buffer = buffer;
    voice.token = ++lastToken;
    return {chosen, voice.token};
}

bool SoundSystem::owns(const VoiceHandle& handle) const {
    return state == State::Open && handle.token != 0 && handle.voice >= 0 &&
           handle.voice < static_cast<int>(voices.size()) &&
           voices[handle.voice].token == handle.token;
}

bool SoundSystem::isSounding(const VoiceHandle& handle) const {
    if (!owns(handle)) {
        return false;
    }
    ALint sourceState = AL_STOPPED;
    alGetSourcei(voices[handle.voice].source, AL_SOURCE_STATE, &sourceState);
    return sourceState == AL_PLAYING;
}

void SoundSystem::stop(const VoiceHandle& handle) {
    if (owns(handle)) {
        alSourceStop(voices[handle.voice].source);
    }
}

void SoundSystem::setGain(const VoiceHandle& handle, float gain) {
    if (isSounding(handle)) {
        alSourcef(voices[handle.voice].source, AL_GAIN, gain);
    }
}

void SoundSystem::setPitch(const VoiceHandle& handle, float pitch) {
    if (isSounding(handle)) {
        alSourcef(voices[handle.voice].source, AL_PITCH, pitch);
    }
}

void SoundSystem::shutdown() {
    if (state == State::Open) {
        // Sources first: a buffer still attached to one cannot be deleted.
        for (Voice& voice : voices) {
            alSourceStop(voice.source);
            alSourcei(voice.source, AL_BUFFER, 0);
            alDeleteSources(1, &voice.source);
        }
        if (!buffers.empty()) {
            alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
        }
        // Only the device's teardown talks to the server; a frozen one would
        // hold up the exit. Ending the process closes what is left.
        if (soundServerNow(kShutdownAnswerSeconds) == SoundServerState::Hung) {
            alcMakeContextCurrent(nullptr);
            ofLog(OF_LOG_WARNING)
                << "ofSoundPlayer: the sound server does not answer; the audio output is left open";
        } else {
            closeDevice();
        }
    }
    voices.clear();
    buffers.clear();
    state = State::Closed;
}

} // namespace of::internal

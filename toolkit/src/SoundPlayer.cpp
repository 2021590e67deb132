/*
 * Plays a decoded sound file through the shared SoundSystem. Loading decodes the file and, if
 * output is available, turns the samples into a buffer; play starts a voice on that buffer with
 * the stored volume, speed and loop flag. Only the newest voice's handle is kept, so stop, live
 * volume or speed changes and the playing query concern that voice alone.
 */
#include "ofSoundPlayer.h"

#include <algorithm>
#include <cmath>

#include "SoundFile.h"
#include "SoundSystem.h"
#include "ofLog.h"
#include "ofUtils.h"

using of::internal::SoundSystem;

// A player counts as loaded once its file decodes, whether or not there is an
// output device: without one it simply never sounds.
struct ofSoundPlayer::Impl {
    bool loaded = false;
    ALuint buffer = 0; // 0 without output
    float volume = 1.0f;
    float speed = 1.0f;
    bool loop = false;
    bool multiPlay = false;
    of::internal::VoiceHandle newest;
};

ofSoundPlayer::ofSoundPlayer() : impl(std::make_unique<Impl>()) {}

ofSoundPlayer::~ofSoundPlayer() {
    unloadSound();
}

bool ofSoundPlayer::loadSound(const std::string& filename, bool /*stream*/) {
    // The old sound goes first, so a failed load leaves the player empty.
    unloadSound();
    // Volume, speed and loop carry over to the new sound; only multiPlay is reset.
    impl->multiPlay = false;

    SoundSystem& system = SoundSystem::instance();
    const bool audible = system.open();
    const std::string path = ofToDataPath(filename);
    of::internal::DecodedSound sound;
    std::string error;
    if (!of::internal::decodeSoundFile(path, sound, error)) {
        ofLog(OF_LOG_ERROR) << "ofSoundPlayer: could not load \"" << path << "\": " << error;
        return false;
    }
    if (audible) {
        impl->buffer = system.createBuffer(sound);
        if (impl->buffer == 0) {
            ofLog(OF_LOG_ERROR) << "ofSoundPlayer: could not load \"" << path
                                << "\": the audio device refused the sound data";
            return false;
        }
    }
    impl->loaded = true;
    return true;
}

void ofSoundPlayer::unloadSound() {
    if (impl->buffer != 0) {
        SoundSystem::instance().releaseBuffer(impl->buffer);
        impl->buffer = 0;
    }
    impl->loaded = false;
    impl->newest = {};
}

bool ofSoundPlayer::isLoaded() const {
    return impl->loaded;
}

void ofSoundPlayer::play() {
    if (!impl->loaded) {
        return;
    }
    SoundSystem& system = SoundSystem::instance();
    // A looping voice is stopped even with multiPlay: once newest is overwritten, stop() could no
    // longer reach it.
    if (impl->loop || !impl->multiPlay) {
        system.stop(impl->newest);
    }
    impl->newest = system.start(impl->buffer, impl->volume, impl->speed, impl->loop);
}

void ofSoundPlayer::stop() {
    SoundSystem::instance().stop(impl->newest);
}

void ofSoundPlayer::setVolume(float volume) {
    // NaN would pass through std::clamp unchanged, since its comparisons are all false.
    if (std::isnan(volume)) {
        return;
    }
    impl->volume = std::clamp(volume, 0.0f, 1.0f);
    SoundSystem::instance().setGain(impl->newest, impl->volume);
}

// Rejected values keep the earlier speed. The negated test also catches NaN, while zero is
// accepted.
void ofSoundPlayer::setSpeed(float speed) {
    // OpenAL rejects a negative or NaN pitch; an infinite one makes no sense.
    if (!(speed >= 0.0f) || std::isinf(speed)) {
        return;
    }
    impl->speed = speed;
    SoundSystem::instance().setPitch(impl->newest, impl->speed);
}

// Takes effect at the next play; a voice already started is not told.
void ofSoundPlayer::setLoop(bool loop) {
    impl->loop = loop;
}

void ofSoundPlayer::setMultiPlay(bool multiPlay) {
    impl->multiPlay = multiPlay;
}

float ofSoundPlayer::getVolume() const {
    return impl->volume;
}

float ofSoundPlayer::getSpeed() const {
    return impl->speed;
}

bool ofSoundPlayer::getIsPlaying() const {
    // With multiPlay, older voices may still sound when this returns false.
    return SoundSystem::instance().isSounding(impl->newest);
}

void ofSoundShutdown() {
    SoundSystem::instance().shutdown();
}

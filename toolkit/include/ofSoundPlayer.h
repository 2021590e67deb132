#pragma once
// Sound effects over OpenAL, decoded from files with libsndfile.
//
// All players share one pool of 32 voices. With no audio output device every
// player stays silent; nothing fails.

#include <memory>
#include <string>

class ofSoundPlayer {
public:
    ofSoundPlayer();
    ~ofSoundPlayer();
    ofSoundPlayer(const ofSoundPlayer&) = delete;
    ofSoundPlayer& operator=(const ofSoundPlayer&) = delete;

    /// Decodes the whole file into memory (stream is accepted and ignored).
    /// Clears multi-play. On failure logs one error naming the file and the
    /// player stays unloaded: play and the setters then do nothing audible.
    bool loadSound(const std::string& filename, bool stream = false);
    void unloadSound();
    bool isLoaded() const;

    /// Starts a new instance at the current volume, speed and loop mode. The
    /// previous instance stops first unless multi-play is on and looping off.
    void play();
    void stop();

    /// 0..1, stored for the next play and applied to the newest instance.
    void setVolume(float volume);
    /// Playback-rate multiplier (pitch and length change together); stored
    /// for the next play and applied to the newest instance. Negative or NaN
    /// values are ignored.
    void setSpeed(float speed);
    void setLoop(bool loop);
    void setMultiPlay(bool multiPlay);

    float getVolume() const;
    float getSpeed() const;
    bool getIsPlaying() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/// Number of voices all players share.
constexpr int OF_SOUND_VOICES = 32;

/// Stops every voice and closes the audio device; on a sound server that
/// does not answer within half a second, the device is left open instead of
/// waiting on it. Players live on, silent. Called by the exit processing.
void ofSoundShutdown();

/*
 * Names the media files and loads them into the application's fonts, images and sound players,
 * then plays those sounds on request. loadMedia must run before anything is drawn or played, and
 * it also starts the clock, so the time spent loading images and sounds counts toward the hour.
 */
#include "Media.h"
#include "Quillstack.h"

const std::string soundFiles[7] = {
    "qstkmedia/0.5seconds2x.wav",   "qstkmedia/0.5seconds2xPhase.wav",
    "qstkmedia/1second.wav",        "qstkmedia/1secondBeat.wav",
    "qstkmedia/1secondPhase.wav",   "qstkmedia/2secondsphase.wav",
    "qstkmedia/4x1secondPhase2.wav"};

const std::string flareFiles[5] = {"qstkmedia/flare01.png", "qstkmedia/flare01a.png",
                                   "qstkmedia/flare03.png", "qstkmedia/flare03a.png",
                                   "qstkmedia/flare04a.png"};

const std::string fontFile = "qstkmedia/spincycle_3d_tt.ttf";
const std::string swingSoundFile = "qstkmedia/1secondPhase.wav";

namespace {
void loadGameFont(ofTrueTypeFont& font, int points) {
    font.loadFont(fontFile, points, true, false, false, 0.3f, 0);
}

// Multi-play lets a sound overlap itself when it is triggered again before it ends.
void loadAndPlay(ofSoundPlayer& player, const std::string& file, float volume) {
    player.loadSound(file, false);
    player.setLoop(false);
    player.setMultiPlay(true);
    player.setVolume(volume);
    player.setSpeed(ofRandom(0.97f, 1.03f));
    player.play();
}
} // namespace

void Quillstack::loadMedia() {
    clock.startYear();
    loadGameFont(clock.clockFont, 12);
    clock.startHour();
    for (int i = 0; i < 5; ++i)
        flares[i].loadImage(flareFiles[i]);
    // Loading also plays each sound once, at slightly different speeds.
    for (int i = 0; i < 7; ++i)
        loadAndPlay(sounds[i], soundFiles[i], 0.7f);
    loadAndPlay(swingSound, swingSoundFile, 0.37f);
    loadGameFont(titleFont, 52);
    loadGameFont(promptFont, 37);
    loadGameFont(smallFont, 12);
    ofSetWindowTitle("Quillstack");
    ofSetCircleResolution(7);
}

void Quillstack::playContactSound() {
    // Truncation gives an index from 0 to 6, matching the seven sounds.
    int i = static_cast<int>(ofRandom(7.0f));
    sounds[i].setSpeed(ofRandom(0.37f, 1.69f));
    sounds[i].play();
}

void Quillstack::playSwingSound() {
    swingSound.setSpeed(ofRandom(0.37f, 1.69f));
    swingSound.play();
}

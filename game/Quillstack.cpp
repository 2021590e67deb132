#include "Quillstack.h"
#include "LevelBase.h"
#include "PlayerBase.h"

Quillstack::Quillstack() {
    level = 0;
    player = nullptr;
    levelBase = nullptr;
    leveleasy = 1;
    // Only the starting hue comes from this seed; the run loop seeds again
    // before setup.
    ofSeedRandom(static_cast<int>(ofGetSystemTime()));
    mediaLoaded = false;
    showHud = false;
    bufferSize = 256;
    smoothedVol = 0;
    blinkPeriod = 60;
    blinkOn = 0;
    hue = hueTarget = ofRandom(360);
    bgGray = 0;
    started = 0;
    spread = 34;
    swingPhase = -0.5f;
    swingBaseSpeed = 2.5e-5f;
    swingDir = 1;
    swingStep = 0;
    spawnY = 0;
    headPos = 0;
}

Quillstack::~Quillstack() {
    // The audio thread must be gone before monoBuffer and audioMutex are.
    soundStream.close();
    // The level and the player live until the process ends.
}

void Quillstack::setup() {
    if (!mediaLoaded) {
        loadMedia();
        mediaLoaded = true;
    }
    ofSetFrameRate(60);
    ofSetVerticalSync(true);
    ofBackground(0, 255);
    ofEnableAlphaBlending();

    levelBase = new LevelBase();
    levelBase->setup(this);

    player = new PlayerBase();
    player->setup(this);

    soundStream.listDevices();
    monoBuffer.assign(bufferSize, 0.0f);
    smoothedVol = 0;
    bufferSize = 256;
    // Last: from here on the audio thread calls audioIn.
    soundStream.setup(this, 0, 2, 44100, 256, 4);
}

float Quillstack::loudness() {
    std::lock_guard<std::mutex> lock(audioMutex);
    return smoothedVol;
}

void Quillstack::windowResized(int, int) {}
void Quillstack::mouseMoved(int, int) {}
void Quillstack::mouseDragged(int, int, int) {}
void Quillstack::mousePressed(int, int, int) {}
void Quillstack::mouseReleased(int, int, int) {}
void Quillstack::audioOut(float*, int, int) {}

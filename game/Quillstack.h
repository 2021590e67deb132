#pragma once
// The application object: the game's whole top-level state, in public
// fields that the level, the player and the drawing read every frame.

#include "HourClock.h"
#include "ofMain.h"
#include <mutex>
#include <string>
#include <vector>

class PlayerBase;
class LevelBase;

class Quillstack : public ofBaseApp {
public:
    Quillstack();
    /// Closes the microphone stream before the buffer and the mutex go.
    ~Quillstack() override;

    void audioIn(float* input, int bufferSize, int nChannels) override;
    void setup() override;
    void update() override;
    void draw() override;
    void windowResized(int w, int h) override;
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseMoved(int x, int y) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;
    void audioOut(float* output, int bufferSize, int nChannels) override;

    void loadMedia();
    /// One of the seven contact sounds, or the swing sound, at a random
    /// speed; virtual so that tests can count them.
    virtual void playSwingSound();
    virtual void playContactSound();

    // Steps of update, in their order; public so that they can be tested.
    void updateBlink();
    void updateColours();
    void updateBackground();
    /// Moves the spawn point along the sound line, faster when loud, and
    /// turns it with a swing sound at each end; sets headPos.
    void updateSwing();

    /// The latest microphone buffer as a waveform near the top, its end
    /// squares, the spawn square and the level label; sets spawnY.
    void drawSoundLine();

    /// The nine lines of live values that h shows, each ending in a line
    /// feed.
    std::string hudText();
    /// Draws hudText with the small font at (5, 52) in the current colour.
    void drawHud();

    /// One level harder: leveleasy, spread, the head set back, and the
    /// level's new goal with its pile cleared.
    void nextLevel();

    /// The loudness, read under audioMutex.
    float loudness();

    int level;
    PlayerBase* player;
    LevelBase* levelBase;
    float leveleasy;
    HourClock clock;
    bool mediaLoaded;
    bool showHud;
    int started; ///< 0 on the title screen
    ofImage flares[5];
    ofSoundPlayer sounds[7];
    ofSoundPlayer swingSound;
    ofSoundStream soundStream;
    std::vector<float> monoBuffer; ///< latest microphone buffer mixed to mono
    float smoothedVol;             ///< smoothed loudness, normally 0..1
    std::mutex audioMutex;         ///< guards monoBuffer and smoothedVol
    int bufferSize;                ///< microphone buffer length, in frames
    float spread;                  ///< half-width of the sound line, in pixels
    float swingPhase;              ///< spawn point along the sound line, -1..1
    float headPos;                 ///< x of the spawn point, in pixels
    float spawnY;                  ///< y of the spawn point, in pixels
    float swingBaseSpeed;          ///< phase change per update in silence
    float swingStep;
    float swingDir;
    ofColor lineColor;
    ofTrueTypeFont titleFont;
    ofTrueTypeFont smallFont;
    ofTrueTypeFont promptFont;
    int blinkPeriod; ///< frames between prompt blinks
    int blinkOn;
    ofColor mainColor;
    ofColor bgColor;
    float hue;
    float hueTarget;
    float bgGray;

private:
    std::vector<float> soundLineSamples; // the copy drawSoundLine draws from
};

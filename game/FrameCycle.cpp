/*
 * Runs one frame: update advances the state and draw paints it. The clock ticks first because its
 * end signal quits the program; colours and background follow, and the loudness then sets the
 * physics rate before the worlds step. The level runs even on the title screen, but the player is
 * updated and levels advance only once started is non-zero.
 */
#include "LevelBase.h"
#include "PlayerBase.h"
#include "Quillstack.h"
#include <cmath>

void Quillstack::update() {
    clock.update();
    if (clock.timeUp)
        ofExit(0);
    updateBlink();
    updateColours();
    updateBackground();
    updateSwing();
    // Loudness 0 gives rate 30 and 1 gives 1000; each frame steps 1/rate seconds, so a louder
    // voice slows the simulation.
    levelBase->setFPS(ofMap(loudness(), 0, 1, 30, 1000));
    levelBase->update();
    if (started != 0) {
        player->update();
        // A finished level waits for the next frame divisible by 300, which leaves time for the
        // "level done" prompt.
        if (ofGetFrameNum() % 300 == 0 && levelBase->levelDone)
            nextLevel();
    }
}

void Quillstack::updateBlink() {
    if (blinkPeriod > 0 && ofGetFrameNum() % static_cast<uint64_t>(blinkPeriod) == 0)
        blinkOn ^= 1;
}

void Quillstack::updateColours() {
    float d = hueTarget - hue;
    if (std::fabs(d) < 0.1) {
        // Arrived: head for the opposite range, [200, 360) or [0, 25).
        hueTarget = hue < 100 ? ofRandom(200, 360) : ofRandom(0, 25);
        // The colours keep the previous frame's values on this one frame.
        return;
    }
    hue = static_cast<float>(hue + d * 0.00219771969);
    float vol = loudness();
    float jitteredHue = hue + ofRandom(-100 * vol, 100 * vol);
    mainColor.setHsb(jitteredHue, 255, 255, 201);
    vol = loudness();
    float k = ofRandom(-100 * vol, 100 * vol);
    lineColor.setHsb(jitteredHue + k, 255, 255, 157);
}

void Quillstack::updateBackground() {
    // The fraction of the hour still to run: 1 at the start, 0 at the end.
    float r = ofMap(clock.nowTime, clock.endTime, clock.startTime, 0, 1);
    // Eases toward 101 times the remaining fraction, so halfway through the hour the grey heads
    // for 50.5.
    bgGray = static_cast<float>(bgGray + (r * 101.0f - bgGray) * 0.000512);
    bgColor.set(bgGray, 255);
}

void Quillstack::draw() {
    int w = ofGetWidth();
    int h = ofGetHeight();
    ofBackground(bgColor);
    levelBase->draw();
    player->draw();
    drawSoundLine();

    ofSetColor(mainColor);
    if (started == 0) {
        titleFont.drawString("quill\n -stack", 25, h / 2.71);
        smallFont.drawString("version 1.0 - play it loud", 169, h / 2.021);
        smallFont.drawString("shout, sing or clap\nto drop the pile\nclimb it to the goal", 181,
                             h / 1.25f);
        if (blinkOn > 0)
            promptFont.drawString("press space\n  to start", 61, h / 1.69);
    }
    if (levelBase->levelDone && blinkOn > 0)
        promptFont.drawString("level done\n ready?", 61, h / 1.69);

    // Two lines from the bottom corners to the goal, more opaque as the head
    // comes closer.
    float m = ofMap(levelBase->leveldist, 1000, 20, 7, 217, true);
    // A fresh random alpha below m each frame makes the lines flicker; at distance 510, m is 112.
    int alpha = static_cast<int>(ofRandom(m));
    ofSetColor(mainColor.r, mainColor.g, mainColor.b, alpha);
    ofVec2f goal = levelBase->goal.getPosition();
    ofLine(ofRandom(static_cast<float>(level)), h, goal.x, goal.y);
    ofLine(w - ofRandom(static_cast<float>(level)), h, goal.x, goal.y);

    clock.draw();
    if (showHud)
        drawHud();
}

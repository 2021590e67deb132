#include "Quillstack.h"
#include <algorithm>

void Quillstack::updateSwing() {
    float vol = loudness();
    // Whole in double, the quotient too: a float quotient is one float step
    // off at many levels. In silence the step is exactly the base speed.
    const double quotient = static_cast<double>(0.1f) / static_cast<double>(leveleasy);
    swingStep = static_cast<float>((quotient * vol + swingBaseSpeed) * swingDir);
    swingPhase = swingPhase + swingStep;
    // Only passing an end turns; landing exactly on it does not.
    if (swingPhase > 1) {
        swingPhase = 1;
        swingDir = -1;
        playSwingSound();
    } else if (swingPhase < -1) {
        swingPhase = -1;
        swingDir = 1;
        playSwingSound();
    }
    headPos = swingPhase * spread + ofGetWidth() / 2;
}

void Quillstack::drawSoundLine() {
    ofSetColor(lineColor);
    {
        std::lock_guard<std::mutex> lock(audioMutex);
        soundLineSamples.assign(monoBuffer.begin(), monoBuffer.end());
    }
    const int n = std::min<int>(bufferSize, static_cast<int>(soundLineSamples.size()));
    const int centre = ofGetWidth() / 2;
    // The sample under the spawn point; 255 only at the right end, where no
    // segment starts, so spawnY then keeps its last value.
    int idx = static_cast<int>(ofMap(swingPhase, -1, 1, 0, static_cast<float>(n - 1), true));
    float squareY = 25;
    auto pointX = [&](int i) {
        return ofMap(static_cast<float>(i), 0, static_cast<float>(n), -spread, spread) + centre;
    };
    auto pointY = [&](int i) { return ofMap(soundLineSamples[i], -1, 1, -25, 25) + 27; };
    for (int i = 0; i + 1 < n; ++i) {
        float y = pointY(i);
        if (i == idx) {
            squareY = y - 2.5f;
            spawnY = squareY;
        }
        ofLine(pointX(i), y, pointX(i + 1), pointY(i + 1));
    }
    ofRect((-5 - spread) + centre, 25, 5, 5);
    ofRect(spread + centre, 25, 5, 5);
    ofRect(headPos, squareY, 5, 5);
    smallFont.drawString("level " + ofToString(level), static_cast<float>(centre - 27), 50);
}

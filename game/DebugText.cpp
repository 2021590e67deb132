/*
 * Builds the debug overlay as one multi-line string from the live state of the application, both
 * physics worlds and the player, so setup must have created the level and the player first.
 */
#include "LevelBase.h"
#include "PlayerBase.h"
#include "Quillstack.h"

std::string Quillstack::hudText() {
    // The audio thread writes this value, so it is read through loudness(), which takes the lock.
    float vol = loudness();
    int bodies = levelBase->echoWorld.getBodyCount() + levelBase->stageWorld.getBodyCount();
    std::string text;
    text += "fps: " + ofToString(ofGetFrameRate()) + "\n";
    text += "audio: " + ofToString(vol) + "\n";
    text += "audiospeed: " + ofToString(swingBaseSpeed) + " " + ofToString(swingStep) + "\n";
    text += "level: " + ofToString(level) + "\n";
    text += "leveleasy: " + ofToString(leveleasy) + "\n";
    text += "leveldist: " + ofToString(levelBase->leveldist) + "\n";
    text += "headPos: " + ofToString(headPos) + "\n";
    text += "bodycount: " + ofToString(bodies) + "\n";
    text +=
        "playerforce: " + ofToString(player->force) + " " + ofToString(player->forceLength) + "\n";
    return text;
}

// No colour of its own: it takes the clock text's, and blinks with it.
void Quillstack::drawHud() {
    smallFont.drawString(hudText(), 5, 52);
}

/*
 * Turns keys and voice into the force that drives the player, and draws both ragdolls. Key events
 * only set flags; update reads them once per frame. It first shakes the force by loudness and
 * applies it, then adds the key pushes, so a push reaches the head in the next frame. The echo
 * parts get no force of their own but are drawn toward the main ragdoll.
 */
#include "LevelBase.h"
#include "PlayerBase.h"
#include "Quillstack.h"
#include <cmath>

void PlayerBase::keyPressed(int key) {
    setKey(key, true);
}

void PlayerBase::keyReleased(int key) {
    setKey(key, false);
}

void PlayerBase::setKey(int key, bool pressed) {
    // Keys that arrive before setup leave every flag cleared.
    if (app == nullptr) {
        up = down = left = right = jump = false;
        return;
    }
    switch (key) {
    case 'w':
    case OF_KEY_UP:
        up = pressed;
        break;
    case 's':
    case OF_KEY_DOWN:
        down = pressed;
        break;
    case 'a':
    case OF_KEY_LEFT:
        left = pressed;
        break;
    case 'd':
    case OF_KEY_RIGHT:
        right = pressed;
        break;
    case ' ':
        jump = pressed;
        break;
    default:
        break;
    }
}

namespace {
/// Moves one force component 5.5 % of the way toward a fresh random target.
void shake(float& component, float amplitude) {
    // In silence the amplitude is 0, so the component decays: 1 becomes 0.945 after one frame.
    float target = ofRandom(-amplitude, amplitude);
    float d = target - component;
    if (std::fabs(d) > 1e-7)
        component += d * 0.055f;
}
} // namespace

void PlayerBase::update() {
    float easy = app->leveleasy;
    float vol = app->loudness();

    float amplitude = 12.5f * vol;
    shake(force.x, amplitude);
    shake(force.y, amplitude);
    forceLength = std::sqrt(force.x * force.x + force.y * force.y);

    head.addForce(force, 1.0f);
    // Positions from the stage world serve as targets in the echo world; this is how the echo
    // follows.
    echoHead.addAttractionPoint(head.getPosition(), 1.0f);
    // The triangles follow a leg of the main ragdoll, picked afresh each
    // frame.
    ofxBox2dRect& bodyLeg = ofRandomuf() < 0.5f ? limbs[3] : limbs[4];
    body.addAttractionPoint(bodyLeg.getPosition(), 1.0f);
    ofxBox2dRect& echoLeg = ofRandomuf() < 0.5f ? limbs[3] : limbs[4];
    echoBody.addAttractionPoint(echoLeg.getPosition(), 1.0f);

    // The push shrinks with leveleasy: 6.25 per frame at 1, but 0.0625 at 0.01.
    float step = easy * 6.25f;
    if (up)
        force.y -= step;
    if (jump)
        force.y += -5 * step;
    if (down)
        force.y += step;
    if (left)
        force.x -= step;
    if (right)
        force.x += step;
    if (!(up || jump || down || left || right))
        return;

    // Beyond the vertical limit the push turns upward, whatever its sign.
    float limitY = static_cast<float>(3.07 * app->levelBase->stageWorld.getGravity().y);
    if (std::fabs(force.y) > limitY)
        force.y = -limitY;
    // Caps the length and keeps the direction: (6.25, 0) becomes (2.5, 0). Without a held key this
    // point is not reached.
    force.limit(2.5f);
}

void PlayerBase::draw() {
    ofSetColor(app->mainColor);
    ofFill();
    for (std::size_t i = 0; i < joints.size(); ++i) {
        joints[i].draw();
        // The main list sets the loop's length, so the echo list needs its own bounds test.
        if (i < echoJoints.size())
            echoJoints[i].draw();
    }
    head.draw();
    echoHead.draw();
    for (int i = 0; i < 5; ++i) {
        limbs[i].draw();
        echoLimbs[i].draw();
    }
    ofNoFill();
    ofSetColor(0, 255, 0, 221);
    echoBody.draw();
    body.draw();
    ofFill();
}

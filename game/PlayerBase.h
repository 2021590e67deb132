#pragma once
// The player: the ragdoll in the stage world and its echo in the echo
// world. Positions are window pixels, y down; forces are newtons.

#include "ofxBox2d.h"
#include <vector>

class Quillstack;

class PlayerBase {
public:
    PlayerBase();
    /// Stores the application and builds both ragdolls.
    virtual void setup(Quillstack* app);
    virtual void create();
    /// The voice's shake, the pulls and the key pushes; once per frame after
    /// the game has started.
    virtual void update();
    virtual void draw();
    virtual void keyPressed(int key);
    virtual void keyReleased(int key);

    Quillstack* app;
    float startX; ///< centre of both heads at the start, in pixels
    float startY;
    ofVec2f force; ///< pushes the main head every frame, in newtons
    float forceLength;
    bool up, down, left, right, jump;
    ofxBox2dCircle head;
    ofxBox2dRect limbs[5]; ///< trunk, two arms, two legs
    ofxBox2dPolygon body;  ///< the loose triangle
    std::vector<ofxBox2dJoint> joints;
    ofxBox2dCircle echoHead;
    ofxBox2dRect echoLimbs[5];
    ofxBox2dPolygon echoBody;
    std::vector<ofxBox2dJoint> echoJoints;

private:
    void setKey(int key, bool down);
};

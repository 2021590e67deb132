#pragma once
// The playing field: two physics worlds, the goal and the spawned bodies.
// Positions are window pixels, y down.

#include "ofxBox2d.h"
#include <vector>

class Quillstack;

class LevelBase {
public:
    virtual void setup(Quillstack* app);
    /// Steps both worlds, then every 300th frame removes spawned bodies that
    /// left the screen sideways.
    virtual void update();
    virtual void draw();
    /// Physics steps per simulated second of both worlds: each frame steps
    /// each world once by 1/rate seconds.
    virtual void setFPS(float rate);

    /// Places the goal at a random spot of the current spread near the top.
    void placeGoal();
    /// Removes spawned bodies whose x lies beyond -25 or w + 25 pixels.
    void removeOffscreen();
    /// Destroys the body, then drops the shape from its list and frees it
    /// (a ball together with its record).
    template <class Shape> static void removeAt(std::vector<Shape*>& list, std::size_t index);

    Quillstack* app = nullptr;
    ofxBox2d echoWorld;
    ofxBox2d stageWorld;
    bool levelDone = false;
    float leveldist = 0; ///< head to goal centre, in pixels
    float ballChance = 0;
    float shelfChance = 0;
    float triangleChance = 0;
    ofxBox2dCircle goal;
    std::vector<ofxBox2dCircle*> balls;
    std::vector<ofxBox2dRect*> books;
    std::vector<ofxBox2dPolygon*> triangles;
    std::vector<ofxBox2dCircle*> echoBalls;
    std::vector<ofxBox2dRect*> echoBooks;
};

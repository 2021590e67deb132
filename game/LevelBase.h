#pragma once
// The playing field: two physics worlds, the goal, the spawned bodies and the
// rules that finish a level and make things fall. Positions are window
// pixels, y down.

#include "ofxBox2d.h"
#include <vector>

class Quillstack;

class LevelBase {
public:
    virtual void setup(Quillstack* app);
    /// Steps both worlds, runs the goal test and the spawn decision, then
    /// every 300th frame removes spawned bodies that left the screen sideways.
    virtual void update();
    virtual void draw();

    // Spawners: new dynamic bodies in the stage world at the spawn point
    // (app->headPos, app->spawnY), appended to their list.
    /// One ball, carrying a BallRecord.
    virtual void addBall();
    /// A shelf of 4 to 81 books on a grid whose top-left corner is at the
    /// spawn point; prints "shelf with N books ".
    virtual void addShelf();
    /// 2 to 9 triangles around the spawn point.
    virtual void addTriangles();
    /// The same in the echo world; nothing calls them.
    virtual void addEchoBall();
    virtual void addEchoShelf();
    virtual void spareHookA() {} ///< empty; nothing calls it
    /// New chances and a new goal for the application's new level, and every
    /// spawned ball, book and triangle removed. The old goal's body stays.
    virtual void nextLevel();
    virtual void spareHookB() {} ///< empty; nothing calls it
    virtual void spareHookC() {} ///< empty; nothing calls it
    /// Physics steps per simulated second of both worlds: each frame steps
    /// each world once by 1/rate seconds.
    virtual void setFPS(float rate);

    /// Plays a contact sound for each ball in a circle-to-circle contact
    /// that begins in the stage world. Runs inside the world's step.
    void contactStart(ofxBox2dContactArgs& contact);

    /// Places the goal at a random spot of the current spread near the top.
    void placeGoal();
    /// Sets levelDone when the head is within the goal's radius plus a
    /// margin; runs only while the level is not done.
    void testGoal();
    /// Forces spawns on spawn-period frames by loudness, else by chance.
    void decideSpawns();
    /// Frames between forced-spawn checks for the current leveleasy; at
    /// least 1.
    int spawnPeriod() const;
    /// Removes spawned bodies whose x lies beyond -25 or w + 25 pixels.
    void removeOffscreen();

    Quillstack* app = nullptr;
    ofxBox2d echoWorld;
    ofxBox2d stageWorld;
    bool levelDone = false;
    float leveldist = 0;      ///< head to goal centre, in pixels
    float ballChance = 0;     ///< per frame
    float shelfChance = 0;    ///< per frame
    float triangleChance = 0; ///< per frame
    ofxBox2dCircle goal;
    std::vector<ofxBox2dCircle*> balls;
    std::vector<ofxBox2dRect*> books;
    std::vector<ofxBox2dPolygon*> triangles;
    std::vector<ofxBox2dCircle*> echoBalls;
    std::vector<ofxBox2dRect*> echoBooks;
};

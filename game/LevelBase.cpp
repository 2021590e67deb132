#include "LevelBase.h"
#include "BallRecord.h"
#include "Quillstack.h"

namespace {
void freeShape(ofxBox2dCircle* ball, BallRecord* record) {
    delete record;
    delete ball;
}
void freeShape(ofxBox2dRect* book, BallRecord*) {
    delete book;
}
void freeShape(ofxBox2dPolygon* triangle, BallRecord*) {
    delete triangle;
}

BallRecord* recordOf(const ofxBox2dCircle& ball) {
    return static_cast<BallRecord*>(ball.getData());
}
BallRecord* recordOf(const ofxBox2dBaseShape&) {
    return nullptr;
}

/// Walks the list from the front and removes every shape for which `out`
/// holds: its body leaves the world first, then the shape leaves the list
/// and is freed, a ball with its record. The others keep their order. A
/// shape whose body the world refuses to destroy (it is inside a step) stays
/// in the list, so nothing in the world is left pointing at freed memory.
template <class Shape, class Predicate> void removeWhere(std::vector<Shape*>& list, Predicate out) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Shape* shape = list[i];
        if (out(*shape)) {
            // The record must be read while the body still holds it.
            BallRecord* record = recordOf(*shape);
            shape->destroy();
            if (!shape->isBody()) {
                freeShape(shape, record);
                continue;
            }
        }
        list[kept++] = shape;
    }
    list.resize(kept);
}

template <class Shape> void removeAll(std::vector<Shape*>& list) {
    removeWhere(list, [](const Shape&) { return true; });
}

template <class Shape> void removeOutside(std::vector<Shape*>& list, float minX, float maxX) {
    removeWhere(list, [=](const Shape& shape) {
        float x = shape.getPosition().x;
        return x < minX || x > maxX;
    });
}

void setChances(LevelBase& level, float leveleasy, float highest) {
    level.ballChance = ofMap(leveleasy, 1, 0, 0.00071f, highest);
    level.shelfChance = ofMap(leveleasy, 1, 0, 0.00072f, highest);
    level.triangleChance = ofMap(leveleasy, 1, 0, 0.000725f, highest);
}
} // namespace

void LevelBase::setup(Quillstack* owner) {
    app = owner;
    // Walls 100 pixels outside the window's sides and top; the floor 45
    // pixels above its bottom edge.
    ofRectangle bounds(-100, -100, ofGetWidth() + 200, ofGetHeight() + 55);
    echoWorld.init();
    stageWorld.init();
    stageWorld.registerGrabbing();
    stageWorld.createBounds(bounds);
    echoWorld.createBounds(bounds);
    // The echo world stays silent: it gets no handler.
    ofAddListener(stageWorld.contactStartEvents, this, &LevelBase::contactStart);
    levelDone = false;
    leveldist = 0;
    setChances(*this, app->leveleasy, 0.00125f);
    placeGoal();
}

void LevelBase::placeGoal() {
    float x = ofRandom(-app->spread, app->spread) + ofGetWidth() / 2;
    float r = ofRandom(55, 69) * app->leveleasy;
    float y = ofRandom(10, 50);
    goal.setup(stageWorld.world, x, y, r);
}

void LevelBase::setFPS(float rate) {
    stageWorld.fps = rate;
    echoWorld.fps = rate;
}

void LevelBase::update() {
    stageWorld.update();
    echoWorld.update();
    testGoal();
    decideSpawns();
    if (ofGetFrameNum() % 300 == 0)
        removeOffscreen();
}

void LevelBase::removeOffscreen() {
    float minX = -25;
    float maxX = static_cast<float>(ofGetWidth() + 25);
    removeOutside(balls, minX, maxX);
    removeOutside(books, minX, maxX);
    removeOutside(triangles, minX, maxX);
}

void LevelBase::nextLevel() {
    levelDone = false;
    leveldist = 0;
    setChances(*this, app->leveleasy, 0.025f);
    // The old goal's body stays in the world: invisible, but it still
    // collides and still sounds.
    placeGoal();
    removeAll(balls);
    removeAll(books);
    removeAll(triangles);
}

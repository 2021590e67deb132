#include "LevelBase.h"
#include "BallRecord.h"
#include "Quillstack.h"

namespace {
void freeShape(ofxBox2dCircle* ball) {
    delete static_cast<BallRecord*>(ball->getData());
    delete ball;
}
void freeShape(ofxBox2dRect* book) {
    delete book;
}
void freeShape(ofxBox2dPolygon* triangle) {
    delete triangle;
}

/// Walks the list from the front and removes every shape whose x lies
/// outside [minX, maxX] pixels; a removal does not skip the next element.
template <class Shape> void removeOutside(std::vector<Shape*>& list, float minX, float maxX) {
    for (std::size_t i = 0; i < list.size();) {
        float x = list[i]->getPosition().x;
        if (x < minX || x > maxX)
            LevelBase::removeAt(list, i);
        else
            ++i;
    }
}
} // namespace

template <class Shape> void LevelBase::removeAt(std::vector<Shape*>& list, std::size_t index) {
    Shape* shape = list[index];
    shape->destroy();
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    freeShape(shape);
}

template void LevelBase::removeAt(std::vector<ofxBox2dCircle*>&, std::size_t);
template void LevelBase::removeAt(std::vector<ofxBox2dRect*>&, std::size_t);
template void LevelBase::removeAt(std::vector<ofxBox2dPolygon*>&, std::size_t);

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
    levelDone = false;
    leveldist = 0;
    ballChance = ofMap(app->leveleasy, 1, 0, 0.00071f, 0.00125f);
    shelfChance = ofMap(app->leveleasy, 1, 0, 0.00072f, 0.00125f);
    triangleChance = ofMap(app->leveleasy, 1, 0, 0.000725f, 0.00125f);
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

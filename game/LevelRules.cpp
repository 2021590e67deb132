#include "LevelBase.h"
#include "PlayerBase.h"
#include "Quillstack.h"
#include <algorithm>
#include <cmath>
#include <iostream>

namespace {
// The level formulas run out at this level: past it leveleasy would reach 0
// (the swing divides by it) and the spawn period would vanish, so later
// levels keep its values while the level number counts on.
constexpr int kHardestLevel = 99;
} // namespace

void LevelBase::testGoal() {
    if (levelDone || app->player == nullptr)
        return;
    ofVec2f head = app->player->head.getPosition();
    ofVec2f centre = goal.getPosition();
    float margin = app->leveleasy * 100 + 7; // pixels beyond the goal's rim
    float dx = head.x - centre.x;
    float dy = head.y - centre.y;
    float distance = std::sqrt(dx * dx + dy * dy);
    leveldist = distance;
    if (distance <= goal.getRadius() + margin) {
        levelDone = true;
        std::cout << "leveldone = true; distance " << ofToString(distance) << std::endl;
    }
}

int LevelBase::spawnPeriod() const {
    int frames = static_cast<int>(ofMap(app->leveleasy, 1, 0, 180, 2));
    return std::max(frames, 1);
}

void LevelBase::decideSpawns() {
    bool ball = false;
    bool shelf = false;
    bool triangles = false;
    if (ofGetFrameNum() % static_cast<uint64_t>(spawnPeriod()) == 0) {
        float loudness = app->loudness();
        ball = loudness > 0.25f;
        shelf = static_cast<double>(loudness) > 0.35;
        triangles = static_cast<double>(loudness) > 0.15;
    }
    // A chance is drawn only for a kind that the voice did not force.
    if (ball || ofRandomuf() < ballChance)
        addBall();
    if (shelf || ofRandomuf() < shelfChance)
        addShelf();
    if (triangles || ofRandomuf() < triangleChance)
        addTriangles();
}

void Quillstack::nextLevel() {
    level = level + 1;
    leveleasy =
        ofMap(static_cast<float>(std::min(level, kHardestLevel)), 0, kHardestLevel, 1, 0.01f);
    spread = ofMap(static_cast<float>(level), 0, kHardestLevel, 34, 234, true);
    float y = ofRandom(500, 700);
    float x = ofRandom(20, 200);
    player->head.setPosition(x, y);
    levelBase->nextLevel();
}

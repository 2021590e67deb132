#include "BallRecord.h"
#include "LevelBase.h"
#include "Quillstack.h"
#include <cmath>
#include <iostream>

// Every physics value is drawn anew for each body, in the order written
// here, so that one seed gives one pile.

namespace {
/// A shelf's grid: its total width in pixels, height over width, and its
/// columns and rows (2 to 9 each). Announces the shelf on standard output.
struct ShelfGrid {
    float width;
    float aspect;
    int columns;
    int rows;

    static ShelfGrid draw() {
        ShelfGrid grid;
        grid.width = ofRandom(55, 105);
        grid.aspect = ofRandom(0.7f, 3);
        grid.columns = static_cast<int>(ofRandom(2, 10));
        grid.rows = static_cast<int>(ofRandom(2, 10));
        std::cout << "shelf with " << grid.books() << " books " << std::endl;
        return grid;
    }
    int books() const { return rows * columns; }
    float cellWidth() const { return width / columns; }
    float cellHeight() const { return width * aspect / rows; }
};

/// Sets up a ball (physics already set) of a radius drawn from
/// [minRadius, maxRadius) pixels, `below` pixels under the spawn point and up
/// to 10 × loudness pixels either side of it, and gives it its record.
void placeBall(ofxBox2dCircle& ball, Quillstack& app, b2World* world, float minRadius,
               float maxRadius, float below) {
    float jitter = 10 * app.loudness();
    float radius = ofRandom(minRadius, maxRadius);
    float dx = ofRandom(-jitter, jitter);
    ball.setup(world, app.headPos + dx, app.spawnY + below, radius);
    if (ball.isBody())
        ball.setData(new BallRecord());
}
} // namespace

void LevelBase::addBall() {
    auto* ball = new ofxBox2dCircle();
    float friction = ofRandom(0.3f, 0.977f);
    float bounce = ofRandom(0.55f, 0.91906f);
    float density = ofRandom(0.05f, 0.16f);
    ball->setPhysics(density, bounce, friction);
    placeBall(*ball, *app, stageWorld.world, 7, 25, 100);
    balls.push_back(ball);
}

void LevelBase::addShelf() {
    float top = (app->spawnY + 25) + ofRandom(100);
    float left = app->headPos;
    ShelfGrid grid = ShelfGrid::draw();
    float cellWidth = grid.cellWidth();
    float cellHeight = grid.cellHeight();
    float fill = ofRandom(0.55f, 0.9f);
    // Half extents: each book is 2 × fill of its cell, so neighbours start
    // overlapping and the first steps push the shelf apart.
    float halfWidth = cellWidth * fill;
    float halfHeight = cellHeight * fill;
    for (int i = 0; i < grid.books(); ++i) {
        int column = i % grid.columns;
        int row = i / grid.columns;
        float x = left + (column + 0.5f) * cellWidth;
        float y = top + (row + 0.5f) * cellHeight;
        auto* book = new ofxBox2dRect();
        float friction = ofRandom(0.7f, 0.99f);
        float bounce = ofRandom(0.5f, 0.9f);
        float density = ofRandom(0.05f, 0.08f);
        book->setPhysics(density, bounce, friction);
        book->setup(stageWorld.world, x, y, halfWidth, halfHeight);
        books.push_back(book);
    }
}

void LevelBase::addTriangles() {
    int count = static_cast<int>(ofRandom(2, 10));
    for (int n = 0; n < count; ++n) {
        auto* triangle = new ofxBox2dPolygon();
        // Every corner lies this far from the body's origin, in pixels.
        float size = ofRandom(20, 50) * 0.37f;
        // Three corners 2π / 2.31 radians apart from straight down: an
        // isosceles triangle, wound as Box2D wants it.
        for (int k = 0; k < 3; ++k) {
            float angle = k * 2.7199938f + 1.5707964f;
            triangle->addVertex(std::cos(angle) * size, std::sin(angle) * size, 0);
        }
        ofVec2f first = triangle->getVertices().front();
        triangle->addVertex(first.x, first.y, 0);
        triangle->bIsEdgeChain = false;
        triangle->close();
        float friction = ofRandom(0.55f, 0.999f);
        float bounce = ofRandom(0.7f, 0.9f);
        float density = ofRandom(0.2f, 0.8f);
        triangle->setPhysics(density, bounce, friction);
        triangle->create(stageWorld.world);
        float dy = ofRandom(27, 77);
        float dx = ofRandom(-50, 50);
        triangle->setPosition(app->headPos + dx, app->spawnY + dy);
        triangles.push_back(triangle);
    }
}

void LevelBase::addEchoBall() {
    auto* ball = new ofxBox2dCircle();
    ball->setPhysics(1, 0.5f, 0.9f);
    placeBall(*ball, *app, echoWorld.world, 20, 50, 10);
    echoBalls.push_back(ball);
}

void LevelBase::addEchoShelf() {
    ShelfGrid grid = ShelfGrid::draw();
    // Every box is centred on the spawn point, one whole cell either way.
    float halfWidth = grid.cellWidth();
    float halfHeight = grid.cellHeight();
    for (int i = 0; i < grid.books(); ++i) {
        auto* book = new ofxBox2dRect();
        float friction = ofRandom(0.7f, 0.99f);
        float bounce = ofRandom(0.1f, 0.5f);
        float density = ofRandom(0.5f, 0.8f);
        book->setPhysics(density, bounce, friction);
        book->setup(echoWorld.world, app->headPos, app->spawnY + 10, halfWidth, halfHeight);
        echoBooks.push_back(book);
    }
}

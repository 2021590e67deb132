#include "LevelBase.h"
#include "Quillstack.h"

namespace {
/// A random colour with the given alpha; the channels are drawn blue, green,
/// red.
void setRandomColour(int alpha) {
    int blue = static_cast<int>(ofRandom(255));
    int green = static_cast<int>(ofRandom(255));
    int red = static_cast<int>(ofRandom(255));
    ofSetColor(red, green, blue, alpha);
}

template <class Shape> void drawAll(const std::vector<Shape*>& shapes) {
    for (Shape* shape : shapes)
        shape->draw();
}
} // namespace

void LevelBase::draw() {
    ofSetColor(app->mainColor);
    ofFill();
    drawAll(balls);
    drawAll(books);
    ofNoFill();
    drawAll(echoBalls);
    drawAll(echoBooks);
    drawAll(triangles);

    setRandomColour(255);
    goal.draw();
    ofFill();
    if (levelDone) {
        ofSetColor(app->mainColor);
    } else {
        // The fill grows more opaque as the head comes closer.
        float m = ofMap(leveldist, 1000, 20, 7, 217, true);
        int alpha = static_cast<int>(ofRandom(m));
        setRandomColour(alpha);
    }
    goal.draw();
}

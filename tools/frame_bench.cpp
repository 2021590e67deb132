// Frame benchmark: the real game in its real window with a pile of bodies,
// the frame cap lifted, timing update, draw and the whole frame.
//
//   build/frame_bench [bodies] [frames]     (needs a display, e.g. Xvfb)
//
// Prints milliseconds per frame (mean and 95th percentile) and the peak
// resident memory. A frame budget of 16.7 ms holds 60 frames per second.

#include "LevelBase.h"
#include "Quillstack.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Series {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double mean() const {
        double sum = 0;
        for (double v : values)
            sum += v;
        return values.empty() ? 0 : sum / values.size();
    }
    double percentile95() {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        return values[values.size() * 95 / 100];
    }
};

class BenchApp : public Quillstack {
public:
    BenchApp(int bodies, int frames) : bodies(bodies), frames(frames) {}

    void setup() override {
        Quillstack::setup();
        ofSetFrameRate(100000); // lift the cap: measure, don't sleep
        fillThePile();
    }

    void update() override {
        auto now = Clock::now();
        if (measured > 0)
            frame.add(std::chrono::duration<double, std::milli>(now - lastStart).count());
        lastStart = now;
        Quillstack::update();
        updates.add(millisecondsSince(now));
    }

    void draw() override {
        auto start = Clock::now();
        Quillstack::draw();
        draws.add(millisecondsSince(start));
        if (++measured > frames)
            report();
    }

private:
    // Balls, books and triangles in the window, as the spawners make them.
    void fillThePile() {
        b2World* world = levelBase->stageWorld.world;
        for (int i = 0; i < bodies; ++i) {
            float x = 20 + (i * 37) % 430;
            float y = 60 + (i * 53) % 620;
            switch (i % 3) {
            case 0: {
                auto* ball = new ofxBox2dCircle();
                ball->setPhysics(ofRandom(0.05f, 0.16f), ofRandom(0.55f, 0.9f), 0.6f);
                ball->setup(world, x, y, ofRandom(7, 25) * 0.5f);
                levelBase->balls.push_back(ball);
                break;
            }
            case 1: {
                auto* book = new ofxBox2dRect();
                book->setPhysics(ofRandom(0.05f, 0.08f), 0.7f, 0.8f);
                book->setup(world, x, y, ofRandom(3, 8), ofRandom(3, 8));
                levelBase->books.push_back(book);
                break;
            }
            default: {
                auto* triangle = new ofxBox2dPolygon();
                float s = ofRandom(20, 50) * 0.37f;
                for (int k = 0; k <= 3; ++k) {
                    float angle = (k % 3) * (TWO_PI / 2.31f) + HALF_PI;
                    triangle->addVertex(std::cos(angle) * s, std::sin(angle) * s, 0);
                }
                triangle->bIsEdgeChain = false;
                triangle->close();
                triangle->setPhysics(ofRandom(0.2f, 0.8f), 0.8f, 0.8f);
                triangle->create(world);
                triangle->setPosition(x, y);
                levelBase->triangles.push_back(triangle);
                break;
            }
            }
        }
    }

    [[noreturn]] void report() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("bodies %d, frames %d\n", bodies, frames);
        std::printf("update  mean %.2f ms  p95 %.2f ms\n", updates.mean(), updates.percentile95());
        std::printf("draw    mean %.2f ms  p95 %.2f ms\n", draws.mean(), draws.percentile95());
        std::printf("frame   mean %.2f ms  p95 %.2f ms  (%.0f frames per second uncapped)\n",
                    frame.mean(), frame.percentile95(), 1000.0 / std::max(frame.mean(), 1e-9));
        std::printf("peak resident memory %ld MiB\n", usage.ru_maxrss / 1024);
        std::fflush(stdout);
        ofExit(0);
    }

    int bodies;
    int frames;
    int measured = 0;
    Clock::time_point lastStart;
    Series updates, draws, frame;
};
} // namespace

int main(int argc, char** argv) {
    int bodies = argc > 1 ? std::atoi(argv[1]) : 1000;
    int frames = argc > 2 ? std::atoi(argv[2]) : 600;
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 473, 761, OF_WINDOW);
    ofRunApp(new BenchApp(bodies, frames));
    return 0;
}

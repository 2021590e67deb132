// Frame benchmark: the real game in its real window, frame cap lifted, on the
// title screen (everything runs there but the player), with a scripted voice
// driving the real spawners. Beside the game it steps a twin of the stage
// world (TwinWorld) with the same time steps, to compare each frame with the
// raw b2World::Step of the same bodies; the twin's positions must agree with
// the stage world's to the bit after every frame.
//
//   frame_bench [--frames N] [--every N] [--seed N] [--level N] [--pile N] [--silent]
//
//   --frames N  frames to measure (default: three rounds of the voice, and
//               more, up to eight, until a shelf of 81 books has appeared
//               among more than 500 bodies)
//   --every N   one line of bodies and times every N frames (default: one
//               spawn period)
//   --seed N    random seed: one seed, one run of spawns (default 1: a shelf
//               of 81 books among about 780 bodies, in the second round)
//   --level N   the game's own level advance, N times, before measuring
//               (default 50: spawn period 91 frames). At level 0 the pile
//               never passes about 450 bodies: one spawn every 180 frames
//               cannot outrun the removal of bodies pushed off the sides.
//   --pile N    start with a pile of N balls, books and triangles
//   --silent    no voice; --level 0 --pile 1000 --silent --frames 600 is the
//               earlier benchmark: 1000 bodies dropped at once, in silence
//
// The voice: loudness 0.5 for 10 spawn periods, so every spawn period forces
// a ball, a shelf and triangles, and the physics steps 1/515 s (slow motion,
// as in the game); then silence for 3 periods (steps of 1/30 s) so the piles
// can settle; over and over.
//
// Run from the repository root (the game reads data/), under a display and
// without a sound card, e.g.:
//
//   Xvfb :77 -screen 0 1024x1024x24 &
//   DISPLAY=:77 ALSOFT_DRIVERS=null build/frame_bench
//   kill %1
//
// Prints a line of bodies and times every N frames, then: mean, median, 95th
// percentile and worst frame; the split of a frame and of Box2D's step; frame
// over raw step above 500 bodies; the worst frame after each large shelf
// against the median before it; both worlds' checksums; peak resident memory;
// ball records alive; one verdict line per aim. A frame budget of 16.7 ms
// holds 60 frames per second.

#include "BallRecord.h"
#include "LevelBase.h"
#include "PlayerBase.h"
#include "Quillstack.h"
#include "TimeSeries.h"
#include "TwinWorld.h"
#include "ofTesting.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unordered_set>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The same iterations as the physics kit's update.
constexpr int kVelocityIterations = 40;
constexpr int kPositionIterations = 20;
constexpr int kWarmUpFrames = 10;      // first frames upload fonts and images
constexpr int kMinRounds = 3;          // of the voice, by default
constexpr int kMaxRounds = 8;          // while no full shelf has come
constexpr int kFramesAfterShelf = 30;  // frames watched once a shelf appears
constexpr int kLargeShelfBooks = 64;   // shelves listed one by one from here
constexpr int kFullShelfBooks = 81;    // 9 columns by 9 rows
constexpr int kManyBodies = 500;       // stage-world bodies
constexpr double kStepRatioAim = 1.10; // frame over raw step
constexpr double kShelfHitchAim = 2.0; // frame over median

struct Options {
    int frames = 0; // 0: by rounds of the voice, until a full shelf was watched
    int every = 0;  // 0: one spawn period
    int seed = 1;
    int level = 50;
    int pile = 0;
    bool silent = false;
};

const char* const kUsage =
    "usage: frame_bench [--frames N] [--every N] [--seed N] [--level N] [--pile N] [--silent]\n";

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto number = [&](int& out) {
            if (i + 1 >= argc)
                return false;
            out = std::atoi(argv[++i]);
            return true;
        };
        bool ok = arg == "--silent"   ? (options.silent = true)
                  : arg == "--frames" ? number(options.frames)
                  : arg == "--every"  ? number(options.every)
                  : arg == "--seed"   ? number(options.seed)
                  : arg == "--level"  ? number(options.level)
                  : arg == "--pile"   ? number(options.pile)
                                      : false;
        if (!ok)
            return false;
    }
    return options.frames >= 0 && options.every >= 0 && options.level >= 0 && options.pile >= 0;
}

/// Loudness by frame: loud for some spawn periods, then silent for some.
struct VoiceScript {
    float loud = 0.5f;
    int loudPeriods = 10;
    int silentPeriods = 3;
    int periodFrames = 180;

    int roundFrames() const { return periodFrames * (loudPeriods + silentPeriods); }
    float at(uint64_t frame) const {
        const uint64_t round = static_cast<uint64_t>(roundFrames());
        return frame % round < static_cast<uint64_t>(periodFrames) * loudPeriods ? loud : 0;
    }
};

struct FrameRecord {
    uint64_t frame = 0;
    int bodies = 0; // in the stage world, after the frame's update
    int awakeBodies = 0;
    int contacts = 0;
    float voice = 0;
    int newBooks = 0; // a shelf made in this frame's update
    bool drawn = false;
    double frameMs = 0; // update start to the next update start, bench work taken out
    double updateMs = 0;
    double stageStepMs = 0; // Box2D's own profile of the game's step
    b2Profile stageProfile{};
    double soundsMs = 0; // contact sounds, played inside the step
    int sounds = 0;
    double echoStepMs = 0;
    double drawMs = 0;
    double eventsMs = 0;
    double flushMs = 0;
    double swapMs = 0;
    double rawStepMs = 0; // the twin's plain Step, timed around the call
    double benchMs = 0;   // this program's own work inside the frame

    double restOfUpdateMs() const { return updateMs - stageStepMs - echoStepMs; }
    double otherMs() const { return frameMs - updateMs - drawMs - eventsMs - flushMs - swapMs; }
};

class BenchApp : public Quillstack {
public:
    explicit BenchApp(const Options& options) : options(options) {}

    // The scripted voice is the only one: the microphone is ignored.
    void audioIn(float*, int, int) override {}

    // Timed, as the step's contact callbacks play them.
    void playContactSound() override {
        const auto start = Clock::now();
        Quillstack::playContactSound();
        soundsMs += millisecondsBetween(start, Clock::now());
        ++sounds;
    }

    void setup() override {
        // One seed, one run: the constructor's hue came from the clock.
        ofSeedRandom(options.seed);
        hue = hueTarget = ofRandom(360);
        Quillstack::setup();
        ofSetFrameRate(100000); // lift the cap: measure, don't sleep
        twin = std::make_unique<TwinWorld>(*stageWorld(), madeAtOrigin());
        // The game's own level advance: it moves the head, then makes the new
        // goal (the old one stays in the world); the twin repeats both in
        // that order.
        for (int i = 0; i < options.level; ++i) {
            nextLevel();
            twin->repeatSetPosition(player->head.body);
            twin->copyNewBodies(*stageWorld(), madeAtOrigin());
        }
        fillThePile();
        twin->copyNewBodies(*stageWorld(), madeAtOrigin());
        voice.periodFrames = levelBase->spawnPeriod();
        if (options.silent)
            voice.loud = 0;
        if (options.frames == 0) {
            untilFullShelf = true;
            options.frames = kMinRounds * voice.roundFrames();
        }
        if (options.every == 0)
            options.every = voice.periodFrames;
        printSchedule();
    }

    void update() override {
        const auto start = Clock::now();
        if (current.drawn)
            finishFrame(start);

        const float loudness = voice.at(ofGetFrameNum());
        speak(loudness);
        const std::vector<const b2Body*> removable = spawnedBodies();

        soundsMs = 0;
        sounds = 0;
        const auto updateStart = Clock::now();
        Quillstack::update();
        const auto updateEnd = Clock::now();

        current = FrameRecord{};
        current.frame = ofGetFrameNum();
        current.voice = loudness;
        current.updateMs = millisecondsBetween(updateStart, updateEnd);
        current.stageProfile = stageWorld()->GetProfile();
        current.stageStepMs = current.stageProfile.step;
        current.echoStepMs = levelBase->echoWorld.world->GetProfile().step;
        current.soundsMs = soundsMs;
        current.sounds = sounds;
        current.bodies = stageWorld()->GetBodyCount();
        current.contacts = stageWorld()->GetContactCount();
        for (const b2Body* body = stageWorld()->GetBodyList(); body; body = body->GetNext())
            current.awakeBodies += body->IsAwake() ? 1 : 0;
        followInTwin(removable);
        current.benchMs =
            millisecondsBetween(start, updateStart) + millisecondsBetween(updateEnd, Clock::now());
        frameStart = start;
    }

    void draw() override {
        const auto start = Clock::now();
        Quillstack::draw();
        current.drawMs = millisecondsBetween(start, Clock::now());
        current.drawn = true;
    }

private:
    b2World* stageWorld() const { return levelBase->stageWorld.world; }

    /// A shelf of 81 books appeared among more than 500 bodies, and the
    /// frames after it have been measured.
    bool fullShelfWatched() const {
        const int n = static_cast<int>(records.size());
        for (int i = kWarmUpFrames; i + kFramesAfterShelf <= n; ++i)
            if (records[i].newBooks == kFullShelfBooks && records[i].bodies > kManyBodies)
                return true;
        return false;
    }

    /// The kit makes polygons at the origin and then moves them.
    TwinWorld::MadeAtOrigin madeAtOrigin() const {
        return [this](const b2Body* body) {
            if (body == player->body.body)
                return true;
            return std::any_of(levelBase->triangles.begin(), levelBase->triangles.end(),
                               [body](const ofxBox2dPolygon* t) { return t->body == body; });
        };
    }

    /// Sets the loudness as the microphone would, and a matching waveform
    /// (a sine whose RMS is the loudness) for the sound line.
    void speak(float loudness) {
        std::lock_guard<std::mutex> lock(audioMutex);
        smoothedVol = loudness;
        const float amplitude = loudness * std::sqrt(2.0f);
        const float phase = static_cast<float>(ofGetFrameNum() % 64) * 0.1f;
        for (std::size_t i = 0; i < monoBuffer.size(); ++i)
            monoBuffer[i] = amplitude * std::sin(static_cast<float>(i) * 0.1f + phase);
    }

    /// The bodies the level may remove, in the order it removes them.
    std::vector<const b2Body*> spawnedBodies() const {
        std::vector<const b2Body*> bodies;
        for (const auto* ball : levelBase->balls)
            bodies.push_back(ball->body);
        for (const auto* book : levelBase->books)
            bodies.push_back(book->body);
        for (const auto* triangle : levelBase->triangles)
            bodies.push_back(triangle->body);
        return bodies;
    }

    /// The twin steps as the stage world did, then gains what the spawners
    /// made and loses what the level removed, in the game's order.
    void followInTwin(const std::vector<const b2Body*>& removable) {
        current.rawStepMs =
            twin->step(1.0f / levelBase->stageWorld.fps, kVelocityIterations, kPositionIterations);

        std::vector<const b2Body*> made = twin->copyNewBodies(*stageWorld(), madeAtOrigin());
        if (!made.empty()) {
            std::unordered_set<const b2Body*> madeNow(made.begin(), made.end());
            for (const auto* book : levelBase->books)
                current.newBooks += madeNow.count(book->body) ? 1 : 0;
        }

        std::unordered_set<const b2Body*> inWorld;
        for (const b2Body* body = stageWorld()->GetBodyList(); body; body = body->GetNext())
            inWorld.insert(body);
        std::vector<const b2Body*> gone;
        for (const b2Body* body : removable)
            if (!inWorld.count(body))
                gone.push_back(body);
        twin->destroyTwinsOf(gone);

        // Every frame, so that a difference is caught where it starts.
        if (!mismatch && TwinWorld::checksum(*stageWorld()) != TwinWorld::checksum(twin->world())) {
            mismatch = true;
            firstMismatch = current.frame;
        }
        if (twin->world().GetBodyCount() != stageWorld()->GetBodyCount() ||
            twin->world().GetJointCount() != stageWorld()->GetJointCount()) {
            std::printf("frame %llu: the twin lost track (%d bodies, %d joints) of the stage "
                        "world (%d bodies, %d joints)\n",
                        static_cast<unsigned long long>(current.frame),
                        twin->world().GetBodyCount(), twin->world().GetJointCount(),
                        stageWorld()->GetBodyCount(), stageWorld()->GetJointCount());
            std::exit(2);
        }
    }

    void finishFrame(Clock::time_point nextStart) {
        const ofTestLoopTimes loop = ofTestGetLoopTimes();
        current.eventsMs = loop.eventsMs;
        current.flushMs = loop.flushMs;
        current.swapMs = loop.swapMs;
        current.frameMs = millisecondsBetween(frameStart, nextStart) - current.benchMs;
        records.push_back(current);
        current = FrameRecord{};

        const int n = static_cast<int>(records.size());
        if (n % options.every == 0)
            printLine(n - options.every, n);
        const int measured = n - kWarmUpFrames;
        if (measured >= options.frames && (!untilFullShelf || fullShelfWatched()))
            report();
        if (untilFullShelf && measured >= kMaxRounds * voice.roundFrames())
            report();
    }

    // ---- figures over a range of frames ----------------------------------

    using Pick = std::function<bool(const FrameRecord&)>;

    struct Split {
        int frames = 0;
        double frame = 0, stage = 0, sounds = 0, soundCount = 0, echo = 0, rest = 0, draw = 0,
               events = 0, flush = 0, swap = 0, other = 0, raw = 0;
    };

    Split splitOf(int from, int to, const Pick& pick) const {
        Split s;
        for (int i = from; i < to; ++i) {
            const FrameRecord& r = records[i];
            if (!pick(r))
                continue;
            ++s.frames;
            s.frame += r.frameMs;
            s.stage += r.stageStepMs;
            s.sounds += r.soundsMs;
            s.soundCount += r.sounds;
            s.echo += r.echoStepMs;
            s.rest += r.restOfUpdateMs();
            s.draw += r.drawMs;
            s.events += r.eventsMs;
            s.flush += r.flushMs;
            s.swap += r.swapMs;
            s.other += r.otherMs();
            s.raw += r.rawStepMs;
        }
        if (s.frames > 0) {
            for (double* v : {&s.frame, &s.stage, &s.sounds, &s.soundCount, &s.echo, &s.rest,
                              &s.draw, &s.events, &s.flush, &s.swap, &s.other, &s.raw})
                *v /= s.frames;
        }
        return s;
    }

    void printLine(int from, int to) {
        const FrameRecord& last = records[to - 1];
        const Split s = splitOf(from, to, [](const FrameRecord&) { return true; });
        const unsigned long long stageSum = TwinWorld::checksum(*stageWorld());
        const unsigned long long twinSum = TwinWorld::checksum(twin->world());
        std::printf("frame %5llu  bodies %4d (awake %4d, contacts %5d)  voice %.2f | frame %6.2f "
                    "= step %6.2f (sounds %4.2f) + echo %4.2f + update %4.2f + draw %4.2f + flush "
                    "%4.2f + swap %4.2f + other %4.2f ms | raw step %6.2f ms, x%.2f | checksums "
                    "%016llx %016llx\n",
                    static_cast<unsigned long long>(last.frame), last.bodies, last.awakeBodies,
                    last.contacts, last.voice, s.frame, s.stage, s.sounds, s.echo, s.rest, s.draw,
                    s.flush, s.swap, s.events + s.other, s.raw, s.raw > 0 ? s.frame / s.raw : 0.0,
                    stageSum, twinSum);
        std::fflush(stdout);
    }

    static void printSplit(const char* label, const Split& s) {
        if (s.frames == 0) {
            std::printf("  %-26s no frames\n", label);
            return;
        }
        auto share = [&](double v) { return s.frame > 0 ? 100 * v / s.frame : 0.0; };
        std::printf("  %-26s %5d frames  frame %6.2f ms: Box2D step %6.2f (%4.1f%%) of which "
                    "contact sounds %5.2f (%4.1f%%, %.2f a frame), echo step %5.2f (%4.1f%%), rest "
                    "of update %5.2f (%4.1f%%), draw %5.2f (%4.1f%%), GL flush %5.2f (%4.1f%%), "
                    "swap %5.2f (%4.1f%%), events and other %5.2f (%4.1f%%); raw step %6.2f, "
                    "frame/raw %.2f\n",
                    label, s.frames, s.frame, s.stage, share(s.stage), s.sounds, share(s.sounds),
                    s.soundCount, s.echo, share(s.echo), s.rest, share(s.rest), s.draw,
                    share(s.draw), s.flush, share(s.flush), s.swap, share(s.swap),
                    s.events + s.other, share(s.events + s.other), s.raw,
                    s.raw > 0 ? s.frame / s.raw : 0.0);
    }

    /// Where Box2D's own step goes (its profile, summed over islands).
    template <class Predicate> void printStepSplit(int from, int to, Predicate pick) const {
        int count = 0;
        double step = 0, collide = 0, init = 0, velocity = 0, position = 0, broadphase = 0, toi = 0;
        for (int i = from; i < to; ++i) {
            const FrameRecord& r = records[i];
            if (!pick(r))
                continue;
            ++count;
            step += r.stageProfile.step;
            collide += r.stageProfile.collide;
            init += r.stageProfile.solveInit;
            velocity += r.stageProfile.solveVelocity;
            position += r.stageProfile.solvePosition;
            broadphase += r.stageProfile.broadphase;
            toi += r.stageProfile.solveTOI;
        }
        if (count == 0 || step <= 0)
            return;
        auto share = [&](double v) { return 100 * v / step; };
        std::printf("  inside that step: contacts (narrow phase) %.1f%%, solver set-up %.1f%%, "
                    "velocity iterations %.1f%%, position iterations %.1f%%, broad phase %.1f%%, "
                    "time of impact %.1f%%, the rest %.1f%%\n",
                    share(collide), share(init), share(velocity), share(position),
                    share(broadphase), share(toi),
                    share(step - collide - init - velocity - position - broadphase - toi));
    }

    /// The worst frame among those after a shelf appeared, against the median
    /// of the spawn period before it.
    struct ShelfHitch {
        int books = 0;
        uint64_t frame = 0;
        int bodies = 0;
        double worstMs = 0;
        double worstStepMs = 0; // Box2D's step in the worst frame
        int worstAfter = 0;     // frames after the shelf appeared
        double medianBeforeMs = 0;
        double ratio() const { return medianBeforeMs > 0 ? worstMs / medianBeforeMs : 0; }
    };

    std::vector<ShelfHitch> shelfHitches(int first) const {
        std::vector<ShelfHitch> hitches;
        const int n = static_cast<int>(records.size());
        for (int i = first; i < n; ++i) {
            if (records[i].newBooks == 0)
                continue;
            ShelfHitch h;
            h.books = records[i].newBooks;
            h.frame = records[i].frame;
            h.bodies = records[i].bodies;
            for (int k = i; k < std::min(n, i + kFramesAfterShelf); ++k) {
                if (records[k].frameMs > h.worstMs) {
                    h.worstMs = records[k].frameMs;
                    h.worstStepMs = records[k].stageStepMs;
                    h.worstAfter = k - i;
                }
            }
            TimeSeries before;
            for (int k = std::max(first, i - voice.periodFrames); k < i; ++k)
                before.add(records[k].frameMs);
            h.medianBeforeMs = before.median();
            hitches.push_back(h);
        }
        return hitches;
    }

    [[noreturn]] void report() {
        const int first = kWarmUpFrames;
        const int n = static_cast<int>(records.size());
        TimeSeries frames;
        int worstIndex = first;
        for (int i = first; i < n; ++i) {
            frames.add(records[i].frameMs);
            if (records[i].frameMs > records[worstIndex].frameMs)
                worstIndex = i;
        }
        const FrameRecord& worst = records[worstIndex];
        std::printf("\n%d frames measured (after %d warm-up frames), seed %d, %d bodies in the "
                    "stage world at the end\n",
                    n - first, first, options.seed, stageWorld()->GetBodyCount());
        std::printf("frame   mean %.2f ms  median %.2f ms  p95 %.2f ms  worst %.2f ms (frame "
                    "%llu, %d bodies)  (%.0f frames per second uncapped)\n",
                    frames.mean(), frames.median(), frames.percentile95(), frames.worst(),
                    static_cast<unsigned long long>(worst.frame), worst.bodies,
                    1000.0 / std::max(frames.mean(), 1e-9));
        std::printf("worst frame: Box2D step %.2f ms (raw step %.2f ms), draw %.2f ms, swap %.2f "
                    "ms, %d contacts\n",
                    worst.stageStepMs, worst.rawStepMs, worst.drawMs, worst.swapMs, worst.contacts);

        std::printf("split of a frame (means; raw step: the twin's plain Step):\n");
        auto bodiesIn = [](int above, int upTo) {
            return [=](const FrameRecord& r) { return r.bodies > above && r.bodies <= upTo; };
        };
        auto many = bodiesIn(kManyBodies, 1 << 30);
        auto manyWhen = [many](bool loud) {
            return [=](const FrameRecord& r) { return many(r) && (r.voice > 0) == loud; };
        };
        printSplit("all frames", splitOf(first, n, bodiesIn(-1, 1 << 30)));
        printSplit("above 500 bodies", splitOf(first, n, many));
        printSplit("above 500 bodies, loud", splitOf(first, n, manyWhen(true)));
        printSplit("above 500 bodies, silent", splitOf(first, n, manyWhen(false)));
        printSplit("501 to 750 bodies", splitOf(first, n, bodiesIn(500, 750)));
        printSplit("751 to 1000 bodies", splitOf(first, n, bodiesIn(750, 1000)));
        printSplit("above 1000 bodies", splitOf(first, n, bodiesIn(1000, 1 << 30)));

        const Split above = splitOf(first, n, many);
        int within = 0;
        TimeSeries ratios; // per frame, frame over raw step
        for (int i = first; i < n; ++i) {
            if (!many(records[i]) || records[i].rawStepMs <= 0)
                continue;
            ratios.add(records[i].frameMs / records[i].rawStepMs);
            if (records[i].frameMs <= kStepRatioAim * records[i].rawStepMs)
                ++within;
        }
        std::printf("above 500 bodies: the game's stage step inside the frame (Box2D profile) "
                    "%.3f ms, the twin's raw step %.3f ms\n",
                    above.stage, above.raw);
        printStepSplit(first, n, many);

        const unsigned long long stageSum = TwinWorld::checksum(*stageWorld());
        const unsigned long long twinSum = TwinWorld::checksum(twin->world());
        if (mismatch)
            std::printf("checksums: stage world %016llx, twin %016llx: DIFFER, first after frame "
                        "%llu\n",
                        stageSum, twinSum, static_cast<unsigned long long>(firstMismatch));
        else
            std::printf("checksums: stage world %016llx, twin %016llx: equal after every frame\n",
                        stageSum, twinSum);

        const std::vector<ShelfHitch> hitches = shelfHitches(first);
        std::printf("shelves: %zu made; worst of the %d frames from each, against the median of "
                    "the %d frames before it:\n",
                    hitches.size(), kFramesAfterShelf, voice.periodFrames);
        const ShelfHitch* worstFull = nullptr;
        const ShelfHitch* largest = nullptr;
        for (const ShelfHitch& h : hitches) {
            if (largest == nullptr || h.books > largest->books)
                largest = &h;
            if (h.books == kFullShelfBooks &&
                (worstFull == nullptr || h.ratio() > worstFull->ratio()))
                worstFull = &h;
            if (h.books >= kLargeShelfBooks)
                std::printf("  %2d books at frame %5llu (%4d bodies): worst %.2f ms (+%d frames, "
                            "Box2D step %.2f ms), median before %.2f ms, x%.2f\n",
                            h.books, static_cast<unsigned long long>(h.frame), h.bodies, h.worstMs,
                            h.worstAfter, h.worstStepMs, h.medianBeforeMs, h.ratio());
        }

        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak resident memory %ld MiB (the twin world included)\n",
                    usage.ru_maxrss / 1024);
        std::printf("ball records alive %d, balls in the level %zu; ", BallRecord::alive,
                    levelBase->balls.size());
        levelBase->nextLevel();
        std::printf("after the level removed every spawned body: alive %d\n", BallRecord::alive);

        if (above.frames == 0) {
            std::printf("AIM frame within %.2f x raw step above 500 bodies: NOT MEASURED (never "
                        "above 500 bodies)\n",
                        kStepRatioAim);
        } else {
            const double ratio = above.raw > 0 ? above.frame / above.raw : 0;
            std::printf("AIM frame within %.2f x raw step above 500 bodies: %s  mean frame %.2f "
                        "ms / mean raw step %.2f ms = %.2f; per frame: median %.2f, p95 %.2f, %d "
                        "of %d frames within\n",
                        kStepRatioAim, ratio <= kStepRatioAim ? "MET" : "MISSED", above.frame,
                        above.raw, ratio, ratios.median(), ratios.percentile95(), within,
                        above.frames);
        }
        if (worstFull == nullptr) {
            std::printf("AIM no frame over %.1f x median when a shelf of 81 books appears: NOT "
                        "MEASURED (no such shelf; largest %d books%s)\n",
                        kShelfHitchAim, largest ? largest->books : 0, largest ? "" : ", none made");
        } else {
            std::printf("AIM no frame over %.1f x median when a shelf of 81 books appears: %s  "
                        "worst %.2f ms (Box2D step %.2f ms) at frame %llu (+%d) vs median %.2f ms "
                        "= x%.2f (run median %.2f ms)\n",
                        kShelfHitchAim, worstFull->ratio() <= kShelfHitchAim ? "MET" : "MISSED",
                        worstFull->worstMs, worstFull->worstStepMs,
                        static_cast<unsigned long long>(worstFull->frame), worstFull->worstAfter,
                        worstFull->medianBeforeMs, worstFull->ratio(), frames.median());
        }
        std::fflush(stdout);
        ofExit(0);
    }

    void printSchedule() const {
        std::printf("frame_bench: %d frames%s, seed %d, level %d (spawn period %d frames), pile "
                    "%d, title screen; voice: ",
                    options.frames, untilFullShelf ? " or more, until a full shelf" : "",
                    options.seed, level, levelBase->spawnPeriod(), options.pile);
        if (voice.loud == 0)
            std::printf("silent (steps of 1/30 s)\n");
        else
            std::printf("%.2f for %d spawn periods of %d frames (steps of 1/%.0f s), then silent "
                        "for %d (steps of 1/30 s), repeated\n",
                        voice.loud, voice.loudPeriods, voice.periodFrames,
                        ofMap(voice.loud, 0, 1, 30, 1000), voice.silentPeriods);
        std::fflush(stdout);
    }

    // Balls, books and triangles in the window, as the spawners make them.
    void fillThePile() {
        b2World* world = stageWorld();
        for (int i = 0; i < options.pile; ++i) {
            float x = 20 + (i * 37) % 430;
            float y = 60 + (i * 53) % 620;
            switch (i % 3) {
            case 0: {
                auto* ball = new ofxBox2dCircle();
                ball->setPhysics(ofRandom(0.05f, 0.16f), ofRandom(0.55f, 0.9f), 0.6f);
                ball->setup(world, x, y, ofRandom(7, 25) * 0.5f);
                ball->setData(new BallRecord());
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

    Options options;
    VoiceScript voice;
    std::unique_ptr<TwinWorld> twin;
    FrameRecord current;
    Clock::time_point frameStart;
    std::vector<FrameRecord> records;
    double soundsMs = 0; // in this frame's update
    int sounds = 0;
    bool untilFullShelf = false;
    bool mismatch = false;
    uint64_t firstMismatch = 0;
};
} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 473, 761, OF_WINDOW);
    ofRunApp(new BenchApp(options));
    return 0;
}

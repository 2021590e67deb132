/*
 * Gives elapsed time from the steady clock and calendar time from the system clock, and puts
 * relative file names under data/. A test can pin the elapsed time, and the pinned value wins
 * until it is cleared.
 */
#include "ofTesting.h"
#include "ofUtils.h"
#include <chrono>
#include <optional>

namespace {
using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point& startTime() {
    // Set at the first call, so without a reset the time counts from the first unpinned query.
    static SteadyClock::time_point start = SteadyClock::now();
    return start;
}

std::optional<float>& elapsedOverride() {
    static std::optional<float> value;
    return value;
}
} // namespace

float ofGetElapsedTimef() {
    if (elapsedOverride())
        return *elapsedOverride();
    std::chrono::duration<double> elapsed = SteadyClock::now() - startTime();
    return static_cast<float>(elapsed.count());
}

void ofResetElapsedTimeCounter() {
    // Moves only the clock's start; a pinned value stays in force.
    startTime() = SteadyClock::now();
}

uint64_t ofGetSystemTime() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

unsigned int ofGetUnixTime() {
    using namespace std::chrono;
    return static_cast<unsigned int>(
        duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

std::string ofToDataPath(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    return "data/" + path;
}

void ofTestSetElapsedTime(float seconds) {
    elapsedOverride() = seconds;
}
void ofTestClearElapsedTime() {
    elapsedOverride().reset();
}

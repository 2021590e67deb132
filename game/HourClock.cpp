/*
 * Measures the hour in elapsed seconds and the calendar in fractional years, and shows both at the
 * bottom edge. startYear and startHour must set the start values before update runs. Each tick in
 * update refreshes the times, the blink period and the text, which draw then reads; draw itself
 * flips the blink phase, so blinking counts frames, not ticks.
 */
#include "HourClock.h"
#include "ofMain.h"
#include <cstdio>

namespace {
constexpr double secondsPerYear = 31536000.0; // a fixed 365-day year
constexpr float hour = 3600;                  // seconds
constexpr double grace = 2.519771969;         // seconds after the hour

double yearFromUnixTime() {
    return ofGetUnixTime() / secondsPerYear + 1970.0;
}
} // namespace

void HourClock::startYear() {
    yearStart = yearFromUnixTime();
    yearNow = yearFromUnixTime();
    yearsElapsed = yearNow - yearStart;
}

void HourClock::startHour() {
    startTime = ofGetElapsedTimef();
    nowTime = ofGetElapsedTimef();
    endTime = ofGetElapsedTimef() + hour;
    nextTick = ofGetElapsedTimef() + 1;
    clockText = "";
    timeUp = false;
    barBlinkPeriod = 0;
    barBlinkOn = true;
}

// The bands are tested from the highest down, so the first match wins: with 540 seconds left r is
// 0.15, which passes 0.12 and gives 30 frames.
int HourClock::blinkPeriodFor(float r, int current) {
    if (!(r < 0.21))
        return current;
    if (r > 0.2)
        return 120;
    if (r > 0.16)
        return 60;
    if (r > 0.12)
        return 30;
    // Truncation yields 2 to 15 frames, drawn anew at each tick, so the rhythm keeps changing.
    if (r > 0.0821)
        return static_cast<int>(ofRandom(2, 16));
    if (r > 0.07769)
        return static_cast<int>(ofRandom(1, 8));
    if (r > 0)
        return 5;
    // Reached once the hour is over, during the grace, when r is zero or negative.
    return 2;
}

void HourClock::update() {
    if (!(ofGetElapsedTimef() > nextTick))
        return;
    // The next tick is due as soon as time moves past this one.
    nextTick = ofGetElapsedTimef();
    yearNow = yearFromUnixTime();
    yearsElapsed = yearNow - yearStart;
    nowTime = ofGetElapsedTimef();
    float r = ofMap(nowTime, endTime, startTime, 0, 1);
    barBlinkPeriod = blinkPeriodFor(r, barBlinkPeriod);
    clockText = "      q u i l l - s t a c k\n" + ofToHex(yearNow) + "    " +
                ofToString(yearNow, 7) + "    " + ofToString(yearsElapsed, 7);
    if (nowTime > endTime + grace) {
        std::printf(" time's up \n");
        std::fflush(stdout);
        timeUp = true;
    }
}

void HourClock::draw() {
    int w = ofGetWidth();
    int h = ofGetHeight();
    ofNoFill();
    ofSetHexColor(0xCCCCCC);
    ofRect(5, h - 25, w - 10, 22);
    ofFill();

    if (barBlinkPeriod < 1 || barBlinkOn)
        ofSetColor(ofColor(255), 100);
    else
        ofSetColor(0, 0, 255, 100);
    // The test for at least 1 comes first, as a period of 0 would divide by zero.
    if (barBlinkPeriod >= 1 && ofGetFrameNum() % barBlinkPeriod == 0)
        barBlinkOn = !barBlinkOn;
    // The width runs from w - 12 at the start down to 1 at the hour.
    ofRect(7, h - 23, ofMap(nowTime, endTime, startTime, 1, (w - 10) - 2), 18);

    if (barBlinkOn)
        ofSetColor(255);
    else
        ofSetColor(1, 9, 5313); // OpenGL clamps the blue to full intensity
    clockFont.drawString(clockText, 10, h - 25);
}

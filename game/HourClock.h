#pragma once
// The one-hour run clock: a bar along the bottom edge that shrinks over the
// hour and blinks during its last 756 seconds, a two-line text on the bar,
// and the end of the run 2.519771969 seconds after the hour.

#include "ofTrueTypeFont.h"
#include <string>

class HourClock {
public:
    /// Calendar values, from the Unix time (first group of start values).
    void startYear();
    /// Elapsed-time values, text and blink state (second group).
    void startHour();

    /// One tick: runs in the first update after nextTick; rebuilds the text,
    /// sets the blink period and, after the hour and its grace, prints
    /// " time's up " and raises timeUp.
    void update();

    /// Draws the frame, the bar and the text along the bottom edge.
    void draw();

    /// The blink period in frames for r, the fraction of the hour still to
    /// run; keeps `current` while r is 0.21 or more. Draws a random number
    /// in the erratic bands.
    static int blinkPeriodFor(float r, int current);

    double yearNow = 0;      ///< Unix time as a fractional 365-day year from 1970
    double yearStart = 0;    ///< yearNow at the start of the run
    double yearsElapsed = 0; ///< yearNow - yearStart
    float nowTime = 0;       ///< elapsed seconds at the latest tick
    float endTime = 0;       ///< startTime + 3600, in elapsed seconds
    float startTime = 0;     ///< elapsed seconds at the start of the run
    float nextTick = 0;      ///< a tick runs once the elapsed seconds pass this
    std::string clockText;
    bool timeUp = false;
    ofTrueTypeFont clockFont; ///< 12 points
    int barBlinkPeriod = 0;   ///< frames between colour flips; 0: no blinking
    bool barBlinkOn = true;   ///< true: the white phase
};

/*
 * Tests HourClock against an elapsed time set by hand: first the blink period chosen for the time
 * left, then the ticks that write the text and declare the time up. The set time is global, so the
 * tick tests put it to 0 before they start the clock and clear it afterwards.
 */
#include "HourClock.h"
#include "ofMain.h"
#include "ofTesting.h"
#include <gtest/gtest.h>

namespace {
// One row of the table: the time left, the period in force before the call, and the inclusive
// range allowed for the result.
struct BlinkCase {
    float r;
    int current;
    int low, high; // the period lies in low..high
};

// GoogleTest finds this through the argument's namespace and uses it to describe a failing row,
// which would otherwise print as raw bytes.
void PrintTo(const BlinkCase& c, std::ostream* os) {
    *os << "r " << c.r << ", period " << c.current;
}

class BlinkTable : public ::testing::TestWithParam<BlinkCase> {};

TEST_P(BlinkTable, PeriodForTheTimeStillToRun) {
    const BlinkCase& c = GetParam();
    // Some bands draw their period at random, so one call would prove little about the range.
    for (int i = 0; i < 200; ++i) {
        int period = HourClock::blinkPeriodFor(c.r, c.current);
        ASSERT_GE(period, c.low) << c.r;
        ASSERT_LE(period, c.high) << c.r;
    }
}

// The period in force matters in the first band: at 0.2101 a period of 0 stays 0, while 60 is
// kept. Lower down it is replaced, as at 0.17, where 120 becomes 60.
INSTANTIATE_TEST_SUITE_P(LastMinutes, BlinkTable,
                         // The thresholds are doubles compared with a float r: 0.2f lies just
                         // above 0.2.
                         ::testing::Values(BlinkCase{0.5f, 0, 0, 0}, BlinkCase{0.2101f, 0, 0, 0},
                                           BlinkCase{0.2101f, 60, 60, 60},
                                           BlinkCase{0.205f, 0, 120, 120},
                                           BlinkCase{0.2f, 0, 120, 120},
                                           BlinkCase{0.199f, 0, 60, 60},
                                           BlinkCase{0.17f, 120, 60, 60},
                                           BlinkCase{0.13f, 0, 30, 30}, BlinkCase{0.1f, 0, 2, 15},
                                           BlinkCase{0.08f, 0, 1, 7}, BlinkCase{0.05f, 0, 5, 5},
                                           BlinkCase{0.0f, 5, 2, 2}, BlinkCase{-0.0007f, 5, 2, 2}));

// The table only bounds the random bands. Here 0.1 supplies 2 to 15 and 0.08 supplies 1 to 7, so
// together they have to reach each period from 1 to 15.
TEST(BlinkTable, ErraticBandsCoverTheirWholeRange) {
    ofSeedRandom(3);
    bool seen[16] = {};
    for (int i = 0; i < 2000; ++i) {
        seen[HourClock::blinkPeriodFor(0.1f, 0)] = true;
        seen[HourClock::blinkPeriodFor(0.08f, 0)] = true;
    }
    for (int p = 1; p <= 15; ++p)
        EXPECT_TRUE(seen[p]) << p;
}

class HourClockTick : public ::testing::Test {
protected:
    void SetUp() override {
        ofTestSetElapsedTime(0);
        clock.startYear();
        clock.startHour();
    }
    void TearDown() override { ofTestClearElapsedTime(); }
    HourClock clock;
};

TEST_F(HourClockTick, StartValues) {
    EXPECT_EQ(clock.startTime, 0);
    EXPECT_EQ(clock.endTime, 3600);
    EXPECT_EQ(clock.nextTick, 1);
    EXPECT_EQ(clock.clockText, "");
    EXPECT_FALSE(clock.timeUp);
    EXPECT_EQ(clock.barBlinkPeriod, 0);
    EXPECT_TRUE(clock.barBlinkOn);
    // A year counts as 365 days, and the tolerance of 1e-6 years allows about 32 seconds between
    // the two readings.
    EXPECT_NEAR(clock.yearStart, ofGetUnixTime() / 31536000.0 + 1970, 1e-6);
}

TEST_F(HourClockTick, FirstTickAfterOneSecondWritesTheTwoLineText) {
    // The tick time has to be passed, not just reached: at exactly 1.0 the text is still empty.
    ofTestSetElapsedTime(1.0f);
    clock.update();
    EXPECT_EQ(clock.clockText, "");
    ofTestSetElapsedTime(1.5f);
    clock.update();
    EXPECT_EQ(clock.nextTick, 1.5f);
    EXPECT_EQ(clock.nowTime, 1.5f);
    std::string expected = "      q u i l l - s t a c k\n" + ofToHex(clock.yearNow) + "    " +
                           ofToString(clock.yearNow, 7) + "    " +
                           ofToString(clock.yearsElapsed, 7);
    EXPECT_EQ(clock.clockText, expected);
    std::size_t lineEnd = clock.clockText.find('\n');
    std::string second = clock.clockText.substr(lineEnd + 1);
    // The second line opens with 16 hex digits, so the first other character stands at index 16.
    EXPECT_EQ(second.find_first_not_of("0123456789abcdef"), 16u);
    // Four spaces and the nine characters of 0.0000000 make 13.
    EXPECT_EQ(second.substr(second.size() - 13), "    0.0000000");
}

TEST_F(HourClockTick, TimeIsUpOnlyAfterTheGrace) {
    ofTestSetElapsedTime(3602.519f);
    // The capture spans both updates, so the message has to appear once in all.
    testing::internal::CaptureStdout();
    clock.update();
    EXPECT_FALSE(clock.timeUp);
    EXPECT_EQ(clock.barBlinkPeriod, 2);
    ofTestSetElapsedTime(3602.52f);
    clock.update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " time's up \n");
    EXPECT_TRUE(clock.timeUp);
    EXPECT_FALSE(clock.clockText.empty());
}
} // namespace

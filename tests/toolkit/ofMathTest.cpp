/*
 * Pins down the arithmetic of ofMap and the range and repeatability of the ofRandom family. The
 * random tests share one global generator, so each seeds it first and reseeds to replay a
 * sequence.
 */
#include "ofMath.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
TEST(OfMap, LinearWithAndWithoutClamp) {
    EXPECT_FLOAT_EQ(ofMap(0.5f, 0, 1, 30, 1000), 515);
    EXPECT_FLOAT_EQ(ofMap(2, 0, 1, 30, 1000), 1970); // unclamped runs past the end
    // The input range runs downwards, so 2000 lies before its start and clamps to 7.
    EXPECT_FLOAT_EQ(ofMap(2000, 1000, 20, 7, 217, true), 7);
    EXPECT_FLOAT_EQ(ofMap(0, 1000, 20, 7, 217, true), 217);
    // (510 - 1000) / (20 - 1000) is 0.5, and 7 + 0.5 * 210 is 112.
    EXPECT_FLOAT_EQ(ofMap(510, 1000, 20, 7, 217, true), 112);
    EXPECT_FLOAT_EQ(ofMap(120, 0, 99, 34, 234, true), 234);
    EXPECT_FLOAT_EQ(ofMap(5, 3, 3, 1, 2), 1); // empty input range
}

TEST(OfRandom, EqualBoundsReturnTheBoundAndDrawNothing) {
    ofSeedRandom(7);
    float first = ofRandomuf();
    ofSeedRandom(7);
    EXPECT_EQ(ofRandom(-0.0f, 0.0f), 0.0f);
    EXPECT_EQ(ofRandom(4.5f, 4.5f), 4.5f);
    // Equals the first draw after the same seed only if the two calls above used up no random
    // number.
    EXPECT_EQ(ofRandomuf(), first);
}

TEST(OfRandom, StaysInsideItsRangeAndTruncatedCountsNeverReachTheTop) {
    ofSeedRandom(1234);
    bool sawSix = false;
    for (int i = 0; i < 200000; ++i) {
        float u = ofRandomuf();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        float h = ofRandom(360);
        ASSERT_GE(h, 0.0f);
        ASSERT_LT(h, 360.0f);
        int index = static_cast<int>(ofRandom(7.0f));
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 6);
        sawSix = sawSix || index == 6;
        int count = static_cast<int>(ofRandom(2, 10));
        ASSERT_GE(count, 2);
        ASSERT_LE(count, 9);
        float speed = ofRandom(0.37f, 1.69f);
        ASSERT_GE(speed, 0.37f);
        ASSERT_LT(speed, 1.69f);
    }
    // Guards against a range that is too narrow: the top index must turn up as well.
    EXPECT_TRUE(sawSix);
}

TEST(OfRandom, TheLargestDrawIs32767Over32768) {
    // Find a seed whose first draw is the largest value the generator gives.
    for (int seed = 0; seed < 5000000; ++seed) {
        std::srand(static_cast<unsigned>(seed));
        // Bits 16 to 30 of rand() give 0 to 32767. The test relies on ofSeedRandom and ofRandom
        // using the same seed and bits.
        if (((std::rand() >> 16) & 0x7fff) != 32767)
            continue;
        ofSeedRandom(seed);
        EXPECT_FLOAT_EQ(ofRandom(7.0f), 7.0f * 32767 / 32768);
        ofSeedRandom(seed);
        // The largest draw gives about 6.9998, which must not round up to 7 before the cast.
        EXPECT_EQ(static_cast<int>(ofRandom(7.0f)), 6);
        ofSeedRandom(seed);
        EXPECT_LT(ofRandom(0.37f, 1.69f), 1.69f);
        ofSeedRandom(seed);
        EXPECT_FLOAT_EQ(ofRandomuf(), 32767.0f / 32768);
        return;
    }
    FAIL() << "no seed with a largest first draw";
}

TEST(OfRandom, OneSeedGivesOneSequence) {
    ofSeedRandom(99);
    float a = ofRandom(-5, 5), b = ofRandomuf();
    ofSeedRandom(99);
    EXPECT_EQ(ofRandom(-5, 5), a);
    EXPECT_EQ(ofRandomuf(), b);
}
} // namespace

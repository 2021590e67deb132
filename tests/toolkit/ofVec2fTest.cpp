/*
 * Checks that limit caps a vector's length, keeps its direction and leaves shorter vectors
 * unchanged.
 */
#include "ofVec2f.h"
#include <gtest/gtest.h>

namespace {
TEST(OfVec2fLimit, ShortensLongVectorsInTheirOwnDirection) {
    ofVec2f v(0, -15.35f);
    v.limit(2.5f);
    EXPECT_FLOAT_EQ(v.x, 0);
    EXPECT_FLOAT_EQ(v.y, -2.5f);
    ofVec2f w(3, 4);
    // Length 5 is scaled by 2.5 / 5 = 0.5.
    w.limit(2.5f);
    EXPECT_FLOAT_EQ(w.x, 1.5f);
    EXPECT_FLOAT_EQ(w.y, 2.0f);
}

TEST(OfVec2fLimit, LeavesShortAndZeroVectorsAlone) {
    ofVec2f v(1, 2);
    v.limit(2.5f);
    EXPECT_EQ(v, ofVec2f(1, 2));
    ofVec2f zero;
    zero.limit(2.5f);
    EXPECT_EQ(zero, ofVec2f(0, 0));
}
} // namespace

/*
 * Checks that a rectangle's setup takes a centre and half sizes in pixels, while its getters
 * return full sizes and its fixture is a single four-cornered polygon in metres. Nothing here
 * steps the world, so gravity can stay on. A null world must log an error and leave no body.
 */
#include "KitTestSupport.h"
#include "ofxBox2d.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

// ---- Setup ----

TEST(ofxBox2dRectTest, WidthAndHeightAreHalfExtentsInPixels) {
    ofxBox2d kit;
    kit.init();
    ofxBox2dRect book;
    book.setPhysics(0.7f, 0.3f, 0.7f);
    // The last two arguments are distances from the centre to the sides, so 2.96 and 5.55 come
    // back as 5.92 wide and 11.1 high.
    book.setup(kit.world, 10, 524.69f, 2.96f, 5.55f);
    ASSERT_TRUE(book.isBody());
    EXPECT_FLOAT_EQ(book.getPosition().x, 10);
    EXPECT_FLOAT_EQ(book.getPosition().y, 524.69f);
    EXPECT_FLOAT_EQ(book.getWidth(), 5.92f);
    EXPECT_FLOAT_EQ(book.getHeight(), 11.1f);

    const b2Fixture* fixture = book.body->GetFixtureList();
    ASSERT_EQ(fixture->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(fixture->GetNext(), nullptr);
    const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
    ASSERT_EQ(box->m_count, 4);
    for (int i = 0; i < 4; ++i) {
        // Corners differ only in sign around the body's origin, so absolute values check all four
        // in any order. Half the width is 2.96 / 30, about 0.099 m.
        EXPECT_FLOAT_EQ(std::abs(box->m_vertices[i].x), 2.96f / kPixelsPerMetre);
        EXPECT_FLOAT_EQ(std::abs(box->m_vertices[i].y), 5.55f / kPixelsPerMetre);
    }
    EXPECT_EQ(book.body->GetType(), b2_dynamicBody);
}

TEST(ofxBox2dRectTest, ANullWorldLogsAndMakesNothing) {
    ofxBox2dRect book;
    testing::internal::CaptureStdout();
    book.setup(nullptr, 10, 10, 5, 5);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("b2World is null"), std::string::npos) << log;
    EXPECT_FALSE(book.isBody());
}

} // namespace

/*
 * Checks how an outline of pixel points turns into a Box2D body, either as one solid polygon or,
 * by default, as a chain of separate edges. Outline helpers repeat the first point at the end,
 * because the solid form drops the last point before counting corners. Tests add the points,
 * choose the form and only then call create. Outlines that cannot work must log an error and leave
 * no body. The final test compares a pull on the corners with forces and torque summed by hand.
 */
#include "KitTestSupport.h"
#include "ofxBox2d.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The game's triangle: three points on a circle of radius s around the
// origin, then the first point again to close the outline.
std::vector<ofVec2f> triangleOutline(float s) {
    std::vector<ofVec2f> points;
    for (int k = 0; k < 3; ++k) {
        // The step of about 2.72 rad is more than a third of a turn, so the corners are uneven:
        // the gap back to the first is only about 0.84 rad.
        const float angle = k * 2.7199938f + 1.5707964f;
        points.emplace_back(std::cos(angle) * s, std::sin(angle) * s);
    }
    points.push_back(points.front());
    return points;
}

// Returns one point more than the number of corners, the last being a copy of the first.
std::vector<ofVec2f> regularOutline(int corners, float radius) {
    std::vector<ofVec2f> points;
    for (int k = 0; k < corners; ++k) {
        const float angle = 2 * 3.14159265f * k / corners;
        points.emplace_back(std::cos(angle) * radius, std::sin(angle) * radius);
    }
    points.push_back(points.front());
    return points;
}

class ofxBox2dPolygonTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit.init();
        kit.world->SetGravity(b2Vec2(0, 0));
        // Set before any create, so the fixtures get these values; a test that wants others calls
        // setPhysics again first.
        polygon.setPhysics(0.7f, 0.3f, 0.7f);
    }

    // close() adds no point: a triangle outline of four points still has size 4 afterwards.
    void setOutline(const std::vector<ofVec2f>& points) {
        for (const ofVec2f& p : points)
            polygon.addVertex(p.x, p.y, 0);
        polygon.close();
    }

    // Needs a body, so callers assert isBody() first. The checks are EXPECT because gtest's ASSERT
    // macros only work in functions returning void.
    const b2PolygonShape* solidShape() const {
        const b2Fixture* fixture = polygon.body->GetFixtureList();
        EXPECT_EQ(fixture->GetType(), b2Shape::e_polygon);
        EXPECT_EQ(fixture->GetNext(), nullptr);
        return static_cast<const b2PolygonShape*>(fixture->GetShape());
    }

    ofxBox2d kit;
    ofxBox2dPolygon polygon;
};

// Searches all corners instead of comparing by index, since Box2D builds a convex hull and may
// store the corners in another order.
bool hasVertexNear(const b2PolygonShape& shape, const ofVec2f& pixels) {
    const b2Vec2 metres(pixels.x / kPixelsPerMetre, pixels.y / kPixelsPerMetre);
    for (int i = 0; i < shape.m_count; ++i)
        if (b2Distance(shape.m_vertices[i], metres) < 1e-6f)
            return true;
    return false;
}

// ---- Solid polygon ----

TEST_F(ofxBox2dPolygonTest, AClosedTriangleOutlineMakesAThreeCornerPolygon) {
    const std::vector<ofVec2f> outline = triangleOutline(12.58f);
    setOutline(outline);
    polygon.bIsEdgeChain = false;
    polygon.create(kit.world);
    ASSERT_TRUE(polygon.isBody());
    EXPECT_EQ(polygon.body->GetType(), b2_dynamicBody);
    // The body stays at the world origin and the outline goes into the shape, so the corners below
    // can be compared without an offset.
    EXPECT_EQ(polygon.body->GetPosition(), b2Vec2(0, 0));
    const b2PolygonShape* shape = solidShape();
    // Four points went in; the repeated one does not count as a corner.
    ASSERT_EQ(shape->m_count, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(hasVertexNear(*shape, outline[k])) << "corner " << k;
    EXPECT_EQ(polygon.size(), 4u); // the outline itself is untouched
}

TEST_F(ofxBox2dPolygonTest, EightCornersIsTheLargestPolygon) {
    // Nine points are passed, and dropping the last leaves eight, Box2D's usual limit for a
    // polygon.
    setOutline(regularOutline(8, 20));
    polygon.bIsEdgeChain = false;
    polygon.create(kit.world);
    ASSERT_TRUE(polygon.isBody());
    EXPECT_EQ(solidShape()->m_count, 8);
}

TEST_F(ofxBox2dPolygonTest, ZeroDensityMakesAStaticPolygon) {
    polygon.setPhysics(0, 0, 0);
    setOutline(triangleOutline(10));
    polygon.bIsEdgeChain = false;
    polygon.create(kit.world);
    ASSERT_TRUE(polygon.isBody());
    EXPECT_EQ(polygon.body->GetType(), b2_staticBody);
}

TEST_F(ofxBox2dPolygonTest, OutlinesThatMakeNoPolygonLogAndMakeNoBody) {
    struct Case {
        const char* name;
        std::vector<ofVec2f> outline;
        const char* message;
    };
    // The three-point case fails because dropping its last point leaves two. In the one-place case
    // the points are 0.01 px apart, about 0.0003 m, too close to enclose an area. The nine-corner
    // outline has ten points, so nine remain after the drop.
    const std::vector<Case> cases = {
        {"two points", {{0, 0}, {10, 0}}, "need at least 3 points"},
        {"three points, the last one dropped", {{0, 0}, {10, 0}, {0, 10}}, "at least 3"},
        {"on one line", {{0, 0}, {10, 0}, {20, 0}, {0, 0}}, "no area"},
        {"all in one place", {{5, 5}, {5, 5.01f}, {5.01f, 5}, {5, 5}}, "no area"},
        {"nine corners", regularOutline(9, 20), "at most 8"},
    };
    for (const Case& c : cases) {
        // A new polygon for each case, as vertices would otherwise pile up from one case to the
        // next.
        ofxBox2dPolygon bad;
        bad.setPhysics(1, 0, 0);
        for (const ofVec2f& p : c.outline)
            bad.addVertex(p.x, p.y);
        bad.bIsEdgeChain = false;
        testing::internal::CaptureStdout();
        bad.create(kit.world);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("[error]"), std::string::npos) << c.name << ": " << log;
        // Matching the text shows that the outline was refused for the intended reason and not by
        // an earlier check.
        EXPECT_NE(log.find(c.message), std::string::npos) << c.name << ": " << log;
        EXPECT_FALSE(bad.isBody()) << c.name;
    }
    // The world's own count also catches a body that was created and then left behind by a failed
    // call.
    EXPECT_EQ(kit.getBodyCount(), 0);
}

TEST_F(ofxBox2dPolygonTest, ANullWorldLogsAndMakesNothing) {
    // The outline is a valid one, so the null world is the only reason to refuse.
    setOutline(triangleOutline(10));
    polygon.bIsEdgeChain = false;
    testing::internal::CaptureStdout();
    polygon.create(nullptr);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("b2World is null"), std::string::npos) << log;
    EXPECT_FALSE(polygon.isBody());
}

// ---- Edge chain ----

TEST_F(ofxBox2dPolygonTest, ByDefaultTheOutlineBecomesAnOpenChainOfEdges) {
    // Here the last point is not a copy of the first, and all four count: three edges, none
    // leading back.
    const std::vector<ofVec2f> outline = {{0, 0}, {30, 0}, {30, 60}, {90, 60}};
    setOutline(outline);
    polygon.create(kit.world);
    ASSERT_TRUE(polygon.isBody());
    std::vector<const b2EdgeShape*> edges;
    // Box2D puts new fixtures at the front of its list, so the edges are collected first and
    // matched to the outline without relying on order.
    for (const b2Fixture* f = polygon.body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        ASSERT_EQ(f->GetType(), b2Shape::e_edge);
        edges.push_back(static_cast<const b2EdgeShape*>(f->GetShape()));
    }
    ASSERT_EQ(edges.size(), 3u); // open: the last point is not joined to the first
    for (const b2EdgeShape* edge : edges) {
        // A one-sided edge would let bodies through from behind.
        EXPECT_FALSE(edge->m_oneSided);
        bool alongTheOutline = false;
        for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
            const b2Vec2 from(outline[i].x / kPixelsPerMetre, outline[i].y / kPixelsPerMetre);
            const b2Vec2 to(outline[i + 1].x / kPixelsPerMetre, outline[i + 1].y / kPixelsPerMetre);
            // Start and end are compared separately, so an edge laid in the opposite direction
            // does not match.
            alongTheOutline |= b2Distance(edge->m_vertex1, from) < 1e-6f &&
                               b2Distance(edge->m_vertex2, to) < 1e-6f;
        }
        EXPECT_TRUE(alongTheOutline);
    }
}

TEST_F(ofxBox2dPolygonTest, AChainAlsoNeedsThreePoints) {
    // The flag for the solid form is left alone, so it is the chain form that refuses two points.
    polygon.addVertex(0, 0);
    polygon.addVertex(30, 0);
    testing::internal::CaptureStdout();
    polygon.create(kit.world);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("need at least 3 points"), std::string::npos) << log;
    EXPECT_FALSE(polygon.isBody());
}

// ---- Attraction ----

TEST_F(ofxBox2dPolygonTest, AttractionPullsEachCornerTowardTheTarget) {
    // A lopsided quadrilateral: its corners' mean is not its centre of mass,
    // so pulls at the corners turn it (on a triangle they would not).
    const std::vector<ofVec2f> outline = {{-30, -30}, {45, -30}, {30, 30}, {-30, 45}, {-30, -30}};
    setOutline(outline);
    polygon.bIsEdgeChain = false;
    polygon.create(kit.world);
    // Away from the origin, local and world corners differ, so mixing them up would give wrong
    // forces.
    polygon.setPosition(300, 300);
    const b2Vec2 target(330 / kPixelsPerMetre, 390 / kPixelsPerMetre);
    const float amount = 1.5f;

    // Expected: one spring force per corner, at the corner.
    b2Body* body = polygon.body;
    // All expected values are taken before the step, since the update moves and turns the body.
    const b2Vec2 centre = body->GetWorldCenter();
    b2Vec2 force(0, 0);
    float torque = 0;
    // Only four corners: the fifth outline point repeats the first and would count its pull twice.
    for (int k = 0; k < 4; ++k) {
        const b2Vec2 corner = body->GetWorldPoint(
            b2Vec2(outline[k].x / kPixelsPerMetre, outline[k].y / kPixelsPerMetre));
        // For the first corner, (-1, -1) m in the body is (9, 9) m in the world. The target is
        // (11, 13) m, so the pull is 1.5 * (2, 4) = (3, 6) N.
        const b2Vec2 pull = amount * (target - corner);
        force += pull;
        // The lever arm is measured from the centre of mass, about which a free body turns.
        torque += b2Cross(corner - centre, pull);
    }
    ASSERT_GT(std::abs(torque), 1e-3f); // the test must see where forces act

    body->SetAwake(false);
    polygon.addAttractionPoint(ofVec2f(330, 390), amount);
    EXPECT_TRUE(body->IsAwake());
    kit.update();
    const float dt = 1 / 60.0f;
    // Box2D reports inertia about the body's origin; taking off mass times squared distance moves
    // it to the centre of mass, where the torque was summed.
    const float centralInertia =
        body->GetInertia() -
        body->GetMass() * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
    EXPECT_NEAR(body->GetLinearVelocity().x, force.x / body->GetMass() * dt, 1e-5);
    EXPECT_NEAR(body->GetLinearVelocity().y, force.y / body->GetMass() * dt, 1e-5);
    // The tolerance is wider than for the velocities above, as rounding builds up over the torque
    // sum and the division by inertia.
    EXPECT_NEAR(body->GetAngularVelocity(), torque / centralInertia * dt, 1e-4);
}

} // namespace

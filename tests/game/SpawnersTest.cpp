/*
 * Checks what the level spawns around the point given by headPos and spawnY: balls, shelves of
 * books, triangles and their echo counterparts. Some tests seed the generator and replay its draws
 * to predict an exact result, while others spawn many objects and check that each stays within its
 * range. Replaying works only while the draws here keep the same order and ranges as in the
 * spawners.
 */
#include "GameFixture.h"
#include <cmath>
#include <regex>
#include <string>

namespace {
class Spawners : public GameFixture {
protected:
    // The base SetUp must run first, as it prepares the game. Both coordinates are exact in
    // binary, so they add no rounding to the comparisons.
    void SetUp() override {
        GameFixture::SetUp();
        app.headPos = 200.5f;
        app.spawnY = 24.5f;
    }

    /// True when exactly `draws` numbers were taken from the generator since
    /// it was seeded with `seed`.
    static bool drewExactly(int draws, int seed) {
        // Takes the generator's next number, then replays the seed and skips the expected draws;
        // the two agree if the spawner stopped at that point. This leaves the generator reseeded,
        // so later code must not count on its old position.
        float next = ofRandomuf();
        ofSeedRandom(seed);
        for (int i = 0; i < draws; ++i)
            ofRandomuf();
        return ofRandomuf() == next;
    }

    static int userDataOf(const ofxBox2dBaseShape& shape) {
        return shape.getData() != nullptr ? 1 : 0;
    }
};

TEST_F(Spawners, SilentBallSitsOnTheSpawnPointAndDrawsNoOffset) {
    app.smoothedVol = 0;
    ofSeedRandom(5);
    level().addBall();
    ASSERT_EQ(level().balls.size(), 1u);
    // An offset drawn and then multiplied by zero loudness would leave the ball in the same place,
    // so only the number of draws shows that none was taken.
    EXPECT_TRUE(drewExactly(4, 5)); // friction, bounce, density, radius
    ofxBox2dCircle& ball = *level().balls[0];
    EXPECT_FLOAT_EQ(ball.getPosition().x, 200.5f);
    EXPECT_FLOAT_EQ(ball.getPosition().y, 124.5f);
    EXPECT_EQ(ball.body->GetType(), b2_dynamicBody);
    EXPECT_NE(ball.getData(), nullptr);
    EXPECT_EQ(recordsAlive(), 1);
}

TEST_F(Spawners, LoudBallsStayWithinTheirRanges) {
    app.smoothedVol = 1;
    for (int i = 0; i < 300; ++i)
        level().addBall();
    for (ofxBox2dCircle* ball : level().balls) {
        // At loudness 1 the ball may land up to 10 pixels to either side; the extra 0.001 allows
        // for float rounding.
        ASSERT_LE(std::fabs(ball->getPosition().x - 200.5f), 10.001f);
        ASSERT_FLOAT_EQ(ball->getPosition().y, 124.5f);
        ASSERT_GE(ball->getRadius(), 7.0f);
        ASSERT_LT(ball->getRadius(), 25.0f);
        b2Fixture* fixture = ball->body->GetFixtureList();
        ASSERT_GE(fixture->GetDensity(), 0.05f);
        ASSERT_LT(fixture->GetDensity(), 0.16f);
        ASSERT_GE(fixture->GetRestitution(), 0.55f);
        ASSERT_LT(fixture->GetRestitution(), 0.91906f);
        ASSERT_GE(fixture->GetFriction(), 0.3f);
        ASSERT_LT(fixture->GetFriction(), 0.977f);
    }
    // Each ball carries one record, unlike books and triangles, whose data pointer is null.
    EXPECT_EQ(recordsAlive(), 300);
}

// The shelf's first draws: the drop below the spawn point, then the grid.
struct ShelfDraws {
    float drop, width, aspect;
    int columns, rows;
};
// Repeats the spawner's draws in order, so swapping two lines here would break the prediction. The
// casts drop the fraction, which turns a draw from 2 up to 10 into 2 to 9 columns or rows.
ShelfDraws firstShelfDraws(int seed) {
    ofSeedRandom(seed);
    ShelfDraws d;
    d.drop = ofRandom(100);
    d.width = ofRandom(55, 105);
    d.aspect = ofRandom(0.7f, 3);
    d.columns = static_cast<int>(ofRandom(2, 10));
    d.rows = static_cast<int>(ofRandom(2, 10));
    return d;
}

TEST_F(Spawners, ThreeByFourShelfWritesOneLineAndFillsItsGridRowByRow) {
    int seed = 0;
    // Tries seeds until one yields three columns and four rows, so the test does not rely on a
    // fixed seed.
    while (firstShelfDraws(seed).columns != 3 || firstShelfDraws(seed).rows != 4)
        ++seed;
    ShelfDraws d = firstShelfDraws(seed);
    // The search has used up the draws, so the seed is set again for the shelf to start from the
    // first one.
    ofSeedRandom(seed);
    testing::internal::CaptureStdout();
    level().addShelf();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "shelf with 12 books \n");

    ASSERT_EQ(level().books.size(), 12u);
    // The shelf is divided evenly: a width of 60 and an aspect of 2 would give cells of 20 by 30,
    // with the first book centred 10 right of headPos and 15 below the top. Book 3 opens the
    // second row, one cell height lower.
    float cellWidth = d.width / 3;
    float cellHeight = d.width * d.aspect / 4;
    float top = 24.5f + 25 + d.drop;
    ofVec2f first = level().books[0]->getPosition();
    ofVec2f fourth = level().books[3]->getPosition();
    EXPECT_NEAR(first.x, 200.5f + 0.5f * cellWidth, 1e-3);
    EXPECT_NEAR(first.y, top + 0.5f * cellHeight, 1e-3);
    EXPECT_NEAR(fourth.x, first.x, 1e-3);
    EXPECT_NEAR(fourth.y, top + 1.5f * cellHeight, 1e-3);
    for (ofxBox2dRect* book : level().books) {
        // Books are 1.1 to 1.8 times as large as their cells, so neighbours overlap at first. One
        // factor serves both sides and keeps the cell's proportions.
        EXPECT_GE(book->getWidth() / cellWidth, 1.1f);
        EXPECT_LT(book->getWidth() / cellWidth, 1.8f);
        EXPECT_NEAR(book->getWidth() / cellWidth, book->getHeight() / cellHeight, 1e-4);
        EXPECT_EQ(book->body->GetType(), b2_dynamicBody);
        EXPECT_EQ(book->getData(), nullptr);
    }
    EXPECT_EQ(recordsAlive(), 0);
}

TEST_F(Spawners, EveryShelfHasFourToEightyOneBooksAndSaysSo) {
    const std::regex line("shelf with ([0-9]+) books \n");
    std::size_t before = 0;
    for (int i = 0; i < 60; ++i) {
        testing::internal::CaptureStdout();
        level().addShelf();
        std::string out = testing::internal::GetCapturedStdout();
        std::smatch match;
        ASSERT_TRUE(std::regex_match(out, match, line)) << out;
        std::size_t books = std::stoul(match[1]);
        // Two to nine columns times two to nine rows give 4 to 81 books.
        ASSERT_GE(books, 4u);
        ASSERT_LE(books, 81u);
        // Books from earlier shelves stay in the list, so only the growth is compared with the
        // printed number.
        ASSERT_EQ(level().books.size() - before, books);
        before = level().books.size();
    }
}

TEST_F(Spawners, TrianglesAreIsoscelesAroundTheirOriginNearTheSpawnPoint) {
    // Corners of the outline for a size of 10 pixels.
    const ofVec2f corners[] = {{0, 10}, {-4.09220f, -9.12436f}, {7.46774f, 6.65078f}};
    for (int call = 0; call < 20; ++call) {
        std::size_t before = level().triangles.size();
        level().addTriangles();
        std::size_t added = level().triangles.size() - before;
        ASSERT_GE(added, 2u);
        ASSERT_LE(added, 9u);
    }
    for (ofxBox2dPolygon* triangle : level().triangles) {
        const auto& outline = triangle->getVertices();
        ASSERT_EQ(outline.size(), 4u);
        EXPECT_EQ(outline[3], outline[0]);
        EXPECT_TRUE(triangle->isClosed());
        // The first corner is (0, size), so its y reveals the size that was drawn, and the other
        // corners can be scaled from it.
        float size = outline[0].y;
        ASSERT_GE(size, 7.4f);
        ASSERT_LT(size, 18.5f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(outline[k].x, corners[k].x * size / 10, 1e-3);
            EXPECT_NEAR(outline[k].y, corners[k].y * size / 10, 1e-3);
        }
        auto* polygon = static_cast<b2PolygonShape*>(triangle->body->GetFixtureList()->GetShape());
        EXPECT_EQ(polygon->m_count, 3);
        EXPECT_EQ(triangle->body->GetType(), b2_dynamicBody);
        EXPECT_EQ(triangle->getData(), nullptr);
        ofVec2f p = triangle->getPosition();
        EXPECT_GE(p.x, 200.5f - 50.001f);
        EXPECT_LT(p.x, 200.5f + 50.001f);
        EXPECT_GE(p.y, 24.5f + 27 - 0.001f);
        EXPECT_LT(p.y, 24.5f + 77 + 0.001f);
        EXPECT_EQ(triangle->getRotation(), 0);
    }
}

TEST_F(Spawners, EchoSpawnersFillOnlyTheEchoWorld) {
    // Counted before the echo spawners run, so that a body put in the wrong world shows up as a
    // difference.
    int stageBodies = stage()->GetBodyCount();
    level().addEchoBall();
    testing::internal::CaptureStdout();
    level().addEchoShelf();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(level().echoBalls.size(), 1u);
    EXPECT_NE(level().echoBalls[0]->getData(), nullptr);
    EXPECT_EQ(out, "shelf with " + std::to_string(level().echoBooks.size()) + " books \n");
    for (ofxBox2dRect* book : level().echoBooks)
        EXPECT_FLOAT_EQ(book->getPosition().x, 200.5f);
    EXPECT_EQ(stage()->GetBodyCount(), stageBodies);
    // The 8 are the bodies already in the echo world before this test adds its ball and books.
    EXPECT_EQ(echo()->GetBodyCount(), 8 + 1 + static_cast<int>(level().echoBooks.size()));
    EXPECT_TRUE(level().balls.empty() && level().books.empty());
}
} // namespace

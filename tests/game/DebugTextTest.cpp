/*
 * Checks the text of hudText line by line: the order of the values, how numbers are printed and
 * when the distance changes. Lines are picked by index, so a line added to the text shifts the
 * numbers used here.
 */
#include "GameFixture.h"
#include <sstream>
#include <string>
#include <vector>

namespace {
class DebugText : public GameFixture {
protected:
    // getline would hide a missing final newline, so the text's last character is checked first.
    std::vector<std::string> lines() {
        std::string text = app.hudText();
        EXPECT_EQ(text.back(), '\n');
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }
};

TEST_F(DebugText, NineLinesOfTheTitleScreenAtLevelZero) {
    app.headPos = 219.235f;
    const std::vector<std::string> expected = {
        "audio: 0",     "audiospeed: 2.5e-005 0", "level: 0",      "leveleasy: 1",
        "leveldist: 0", "headPos: 219.235",       "bodycount: 17", "playerforce: 0, 0 0"};
    std::vector<std::string> text = lines();
    ASSERT_EQ(text.size(), 9u);
    EXPECT_EQ(text[0].rfind("fps: ", 0), 0u);
    EXPECT_EQ(std::vector<std::string>(text.begin() + 1, text.end()), expected);

    // The 17 bodies are nine on the stage and eight in the echo world; a press in empty space adds
    // one more.
    mouse(ofEvents().mousePressed, 400, 300);
    mouse(ofEvents().mouseReleased, 400, 300);
    EXPECT_EQ(lines()[7], "bodycount: 18");
}

TEST_F(DebugText, ShowsLiveValuesByTheNumberRules) {
    // The values bring out the number rules: six significant digits, and an exponent of three
    // digits, so 1e6 prints as 1e+006.
    app.smoothedVol = 0.333333343f;
    app.swingDir = -1;
    app.updateSwing();
    app.level = 42;
    app.leveleasy = 0.58f;
    player().force = ofVec2f(-2.5f, 1e6f);
    player().forceLength = 1.5e6f;
    std::vector<std::string> text = lines();
    ASSERT_EQ(text.size(), 9u);
    EXPECT_EQ(text[1], "audio: 0.333333");
    EXPECT_EQ(text[2].rfind("audiospeed: 2.5e-005 -0.0", 0), 0u) << text[2];
    EXPECT_EQ(text[3], "level: 42");
    EXPECT_EQ(text[4], "leveleasy: 0.58");
    EXPECT_EQ(text[8], "playerforce: -2.5, 1e+006 1.5e+006");
}

TEST_F(DebugText, DistanceFreezesWhileDoneAndIsZeroInTheFrameOfTheAdvance) {
    app.started = 70;
    ofVec2f goal = level().goal.getPosition();
    // A head 100 pixels from the goal's centre is within reach, as the margin alone is 107 at
    // level 0.
    player().head.setPosition(goal.x, goal.y + 100);
    testing::internal::CaptureStdout();
    // Frame 299 lets the level be done without advancing; that waits for a multiple of 300.
    ofTestSetFrameNum(299);
    app.update();
    ASSERT_TRUE(level().levelDone);
    std::string frozen = lines()[5];
    EXPECT_NE(frozen, "leveldist: 0");
    player().head.setPosition(400, 650);
    app.update();
    EXPECT_EQ(lines()[5], frozen);

    ofTestSetFrameNum(300);
    app.update();
    EXPECT_EQ(app.level, 1);
    EXPECT_EQ(lines()[3], "level: 1");
    EXPECT_EQ(lines()[5], "leveldist: 0");
    ofTestSetFrameNum(301);
    app.update();
    EXPECT_NE(lines()[5], "leveldist: 0");
    testing::internal::GetCapturedStdout();
}
} // namespace

/*
 * Checks font metrics, drawing and log output against a real font file. The metric tests compare
 * widths with one another, so no glyph width is hard-coded; only line heights have expected
 * numbers. The logging tests wrap a call in a stdout capture and examine the lines it left.
 * Parameterized fixtures run one test body over a table of cases, each with a PrintTo for readable
 * failures.
 */
#include "ofTrueTypeFont.h"
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {
// Absolute path: on a machine without this font, the tests that load it fail rather than skip.
const std::string kFontFile = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";

// ---- metrics ---------------------------------------------------------------

struct LineHeightCase {
    int points;
    float pixels;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of its type.
void PrintTo(const LineHeightCase& c, std::ostream* os) {
    *os << c.points << " points";
}

class FontLineHeight : public ::testing::TestWithParam<LineHeightCase> {};

TEST_P(FontLineHeight, IsPointsTimesOnePointFourThree) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadFont(kFontFile, GetParam().points));
    EXPECT_NEAR(font.getLineHeight(), GetParam().pixels, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(GameSizes, FontLineHeight,
                         ::testing::Values(LineHeightCase{12, 17.16f}, LineHeightCase{37, 52.91f},
                                           LineHeightCase{52, 74.36f}));

// Returns a value, so it can't use ASSERT_TRUE, whose return statement carries none; a failed load
// is recorded and the width is still measured.
float widthAt(int points, int dpi, const std::string& text) {
    ofTrueTypeFont font;
    EXPECT_TRUE(font.loadFont(kFontFile, points, true, false, false, 0.3f, dpi));
    return font.stringWidth(text);
}

TEST(FontSize, EmIsPointsTimesDpiOverSeventyTwo) {
    const std::string text = "Quillstack 2013.3284726";
    const float at12 = widthAt(12, 0, text);
    // Rules out the equalities below passing as 0 == 0.
    EXPECT_GT(at12, 0);
    // dpi 0 is 96; 16 pt at 72 dpi is the same 16-pixel em as 12 pt at 96.
    EXPECT_EQ(at12, widthAt(12, 96, text));
    EXPECT_EQ(at12, widthAt(16, 72, text));
    // Twice the points, twice the width (give or take hinting).
    EXPECT_NEAR(widthAt(24, 0, text), 2 * at12, 0.05 * at12);
}

TEST(FontStringWidth, BlankAdvancesLikeP) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadFont(kFontFile, 12));
    EXPECT_GT(font.stringWidth("p"), 0);
    EXPECT_EQ(font.stringWidth(" "), font.stringWidth("p"));
    EXPECT_EQ(font.stringWidth("a b"), font.stringWidth("apb"));
}

TEST(FontStringWidth, IsTheWidestLineAndSkipsUnrenderedCharacters) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadFont(kFontFile, 12));
    // The widest line is the middle one, so measuring only the first or last line would fail.
    EXPECT_EQ(font.stringWidth("ab\nabcd\nc"), font.stringWidth("abcd"));
    EXPECT_EQ(font.stringWidth("a\tb\x80\xff"), font.stringWidth("ab"));
}

TEST(FontDrawString, WithoutAWindowDrawsNothingQuietly) {
    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadFont(kFontFile, 12));
    testing::internal::CaptureStdout();
    font.drawString("line one\nline two", 10, 20);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// ---- drawing without a font ---------------------------------------------------

struct UnloadedDrawCase {
    const char* name;
    int draws;
    int errorLines;         // while drawing
    std::string endMessage; // when the font is destroyed; empty: nothing
};

void PrintTo(const UnloadedDrawCase& c, std::ostream* os) {
    *os << c.name;
}

class FontDrawWithoutFont : public ::testing::TestWithParam<UnloadedDrawCase> {};

int countLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST_P(FontDrawWithoutFont, LogsOnceAndCountsTheRestAtTheEnd) {
    // Two fonts: each one says it once.
    auto first = std::make_unique<ofTrueTypeFont>();
    auto second = std::make_unique<ofTrueTypeFont>();
    testing::internal::CaptureStdout();
    for (int i = 0; i < GetParam().draws; ++i) {
        first->drawString("an hour of frames", 10, 20);
        second->drawString("an hour of frames", 10, 20);
    }
    const std::string drawLog = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLines(drawLog), 2 * GetParam().errorLines) << drawLog;
    if (GetParam().errorLines > 0) {
        EXPECT_EQ(drawLog.find("[error] ofTrueTypeFont::drawString: no font loaded"), 0u)
            << drawLog;
    }

    testing::internal::CaptureStdout();
    // Destroying the font inside the capture makes its closing message visible; the second font
    // still lives, so its own message can't mix in.
    first.reset();
    const std::string endLog = testing::internal::GetCapturedStdout();
    if (GetParam().endMessage.empty()) {
        EXPECT_EQ(endLog, "");
    } else {
        EXPECT_EQ(countLines(endLog), 1) << endLog;
        EXPECT_NE(endLog.find(GetParam().endMessage), std::string::npos) << endLog;
    }
    // Captures and drops the second font's closing output, keeping it out of the test run's own.
    testing::internal::CaptureStdout();
    second.reset();
    testing::internal::GetCapturedStdout();
}

// Of 95 draws the first logs the error and the other 94 are only counted; after a single draw
// nothing is left to report. The message's leading space keeps 194 from matching.
INSTANTIATE_TEST_SUITE_P(
    Draws, FontDrawWithoutFont,
    ::testing::Values(UnloadedDrawCase{"none", 0, 0, ""}, UnloadedDrawCase{"one", 1, 1, ""},
                      UnloadedDrawCase{"a_second_of_frames", 95, 1, " 94 more text calls"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- load failures ----------------------------------------------------------

struct BadFontCase {
    const char* name;
    std::string content;
    bool create; // false: no file at all
};

void PrintTo(const BadFontCase& c, std::ostream* os) {
    *os << c.name;
}

class FontLoadFailure : public ::testing::TestWithParam<BadFontCase> {};

TEST_P(FontLoadFailure, LogsTheFileOnceAndStaysUnloaded) {
    const std::string path = testing::TempDir() + "font_" + GetParam().name + ".ttf";
    // A file left by an earlier run would spoil the missing-file case.
    std::remove(path.c_str());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadFont reads it.
    if (GetParam().create)
        std::ofstream(path, std::ios::binary) << GetParam().content;

    ofTrueTypeFont font;
    ASSERT_TRUE(font.loadFont(kFontFile, 12)); // a failed reload unloads
    testing::internal::CaptureStdout();
    EXPECT_FALSE(font.loadFont(path, 12));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(font.isLoaded());
    EXPECT_NE(log.find("[error]"), std::string::npos) << log;
    EXPECT_NE(log.find(path), std::string::npos) << log;
    // The first newline is also the last character, so there is exactly one line. On an empty log
    // both sides are npos and this passes; the checks above catch that case.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;

    // Drawing with the unloaded font logs one error, not one a call.
    testing::internal::CaptureStdout();
    font.drawString("hello", 10, 20);
    font.drawString("hello", 10, 20);
    const std::string drawLog = testing::internal::GetCapturedStdout();
    EXPECT_EQ(drawLog.find("[error]"), 0u) << drawLog;
    EXPECT_EQ(drawLog.find('\n'), drawLog.size() - 1) << "one line: " << drawLog;
}

// The explicit length 6 keeps the zero bytes; built from a plain literal, the string would end at
// the first one and equal the empty case.
INSTANTIATE_TEST_SUITE_P(
    Files, FontLoadFailure,
    ::testing::Values(BadFontCase{"missing", "", false}, BadFontCase{"empty", "", true},
                      BadFontCase{"garbage", std::string(4096, '\x5a') + "not a font", true},
                      BadFontCase{"truncated_header", std::string("\0\1\0\0\0\x10", 6), true}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace

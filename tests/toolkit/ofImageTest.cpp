/*
 * Checks that ofImage turns PNG files into four-byte pixels, that a failed load empties the image
 * and logs one line, and that ofSaveFrame writes no file when there is no window. The PNG inputs
 * are written by libpng itself, so loadImage is judged against pixel bytes chosen here. Input
 * files go to the gtest temporary folder under differing names, so tests running at once do not
 * overwrite each other.
 */
#include "ofImage.h"
#include "ofUtils.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>

namespace {
/// Writes a PNG with libpng; format is PNG_FORMAT_RGBA or PNG_FORMAT_RGB.
std::string writePng(const std::string& name, int width, int height, unsigned format,
                     const std::vector<unsigned char>& pixels) {
    const std::string path = testing::TempDir() + name;
    png_image image;
    // libpng needs the unused fields, such as its opaque pointer, to be zero before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // A row stride of 0 means tightly packed rows, top row first. EXPECT is used because ASSERT
    // cannot return from a function with a result.
    EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0);
    return path;
}

// ---- loading --------------------------------------------------------------------

TEST(ImageLoad, RgbaPixelsTopRowFirst) {
    // 3 x 2: red, green, blue over translucent grey, black, clear white.
    const std::vector<unsigned char> rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                             128, 128, 128, 64,  0, 0,   0, 255, 255, 255, 255, 0};
    const std::string path = writePng("image_rgba.png", 3, 2, PNG_FORMAT_RGBA, rgba);
    ofImage image;
    ASSERT_TRUE(image.loadImage(path));
    EXPECT_TRUE(image.isAllocated());
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    EXPECT_EQ(image.getPixels(), rgba);
}

TEST(ImageLoad, RgbFileGetsOpaqueAlpha) {
    const std::vector<unsigned char> rgb = {10, 20, 30, 40, 50, 60};
    const std::string path = writePng("image_rgb.png", 1, 2, PNG_FORMAT_RGB, rgb);
    ofImage image;
    ASSERT_TRUE(image.loadImage(path));
    EXPECT_EQ(image.getPixels(), (std::vector<unsigned char>{10, 20, 30, 255, 40, 50, 60, 255}));
}

// ---- failures -------------------------------------------------------------------

struct BadImageCase {
    const char* name;
    std::string content;
    // False leaves the path without a file, and content is then unused.
    bool create;
};

void PrintTo(const BadImageCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageLoadFailure : public ::testing::TestWithParam<BadImageCase> {};

TEST_P(ImageLoadFailure, LogsTheFileOnceAndLeavesTheImageEmpty) {
    // One file per case: CTest runs the cases side by side.
    ofImage image;
    const std::string before = "image_before_" + std::string(GetParam().name) + ".png";
    // A good load comes first, so the zero size checked below shows that the failure cleared old
    // pixels.
    ASSERT_TRUE(image.loadImage(writePng(before, 1, 1, PNG_FORMAT_RGB, {1, 2, 3})));

    const std::string path = testing::TempDir() + "image_" + GetParam().name + ".png";
    // A file left by an earlier run would spoil the missing case.
    std::remove(path.c_str());
    if (GetParam().create)
        std::ofstream(path, std::ios::binary) << GetParam().content;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.loadImage(path));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(image.isAllocated());
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getHeight(), 0);
    EXPECT_NE(log.find("[error]"), std::string::npos) << log;
    EXPECT_NE(log.find(path), std::string::npos) << log;
    // The first newline must be the last character. An empty log would pass too, as both sides
    // wrap to npos, but the searches above rule that out.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
}

// The truncated case stops after the 8-byte signature, a 4-byte length and the 4-byte chunk type.
// Its size of 16 is passed because the zero bytes would otherwise end the string early.
INSTANTIATE_TEST_SUITE_P(
    Files, ImageLoadFailure,
    ::testing::Values(BadImageCase{"missing", "", false}, BadImageCase{"empty", "", true},
                      BadImageCase{"garbage", std::string(300, '\x17'), true},
                      BadImageCase{"truncated", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- screenshots ----------------------------------------------------------------

TEST(SaveFrame, WithoutAWindowWritesNothing) {
    const std::string first = ofToDataPath("0.png");
    // With a file already there, the last check could not tell whether ofSaveFrame wrote it.
    if (std::ifstream(first).good())
        GTEST_SKIP() << first << " is there already";
    ofSaveFrame();
    ofSaveFrame();
    EXPECT_FALSE(std::ifstream(first).good());
}
} // namespace

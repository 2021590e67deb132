#include "ofSoundStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ofBaseApp.h"

namespace {

class CountingApp : public ofBaseApp {
public:
    void audioIn(float*, int, int) override { ++calls; }
    std::atomic<int> calls{0};
};

// No sound server and no sound card: PulseAudio is pointed at a socket that
// does not exist, and ALSA reads an empty configuration, so it knows no
// devices even on a machine that has cards.
class SoundStreamWithoutDevices : public ::testing::Test {
protected:
    void SetUp() override {
        alsaConfig = ::testing::TempDir() + "qstk-empty-alsa.conf";
        std::ofstream{alsaConfig};
        unsetenv("PULSE_SERVER");
        setenv("PULSE_SERVER", "unix:/nonexistent/quillstack/pulse/native", 1);
        setenv("ALSA_CONFIG_PATH", alsaConfig.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove(alsaConfig); }

    std::string alsaConfig;
};

// --- Setup ---

TEST_F(SoundStreamWithoutDevices, SetupFailsAndNoCallbackComes) {
    CountingApp app;
    {
        ofSoundStream stream;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(stream.setup(&app, 0, 2, 44100, 256, 4));
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(stream.isOpen());
        EXPECT_NE(log.find("[error]"), std::string::npos) << log;
    }
    EXPECT_EQ(app.calls.load(), 0);
}

// --- Close ---

TEST_F(SoundStreamWithoutDevices, CloseIsIdempotent) {
    CountingApp app;
    ofSoundStream stream;
    stream.close(); // before any setup
    ::testing::internal::CaptureStdout();
    stream.setup(&app, 0, 2, 44100, 256, 4);
    ::testing::internal::GetCapturedStdout();
    stream.close();
    stream.close();
    EXPECT_FALSE(stream.isOpen());
}

// --- Devices ---

TEST_F(SoundStreamWithoutDevices, ListDevicesSaysThereAreNone) {
    ofSoundStream stream;
    ::testing::internal::CaptureStdout();
    stream.listDevices();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("No audio devices"), std::string::npos) << out;
}

} // namespace

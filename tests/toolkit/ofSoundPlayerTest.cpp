#include "ofSoundPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "PulseConnection.h"
#include "PulseServer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A 16-bit mono PCM WAV of a 440 Hz tone, written by hand so the tests need no
// encoder.
void writeToneWav(const std::string& path, double seconds) {
    const uint32_t rate = 44100;
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<int16_t>(8000 * std::sin(2 * kPi * 440 * i / rate));
    }
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2); // bytes a second
    u16(2);        // bytes a frame
    u16(16);       // bits a sample
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// Sound files in a fresh folder, and the silent null output of OpenAL Soft so
// the tests need no sound server. The driver is read on the first device
// open, so it must be set before any load.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        folder = ::testing::TempDir() + "qstk-sound-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        writeToneWav(tone(), 0.2);
        // Long enough that no instance ends while a test runs.
        writeToneWav(longTone(), 30.0);
        std::ofstream(corrupt()) << "RIFF but certainly not a sound file";
        std::ofstream{empty()};
    }
    void TearDown() override { removeFolder(); }
    void removeFolder() { std::filesystem::remove_all(folder); }

    std::string tone() const { return folder + "/tone.wav"; }
    std::string longTone() const { return folder + "/long.wav"; }
    std::string corrupt() const { return folder + "/corrupt.wav"; }
    std::string empty() const { return folder + "/empty.wav"; }
    std::string missing() const { return folder + "/missing.wav"; }

    std::string folder;
};

// --- Loading ---

TEST_F(SoundPlayerTest, BadFilesLogOneErrorNamingTheFileAndStayUnloaded) {
    for (const std::string& path : {missing(), corrupt(), empty()}) {
        ofSoundPlayer player;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(player.loadSound(path)) << path;
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(player.isLoaded()) << path;
        EXPECT_NE(log.find("[error]"), std::string::npos) << log;
        EXPECT_EQ(log.find("[error]"), log.rfind("[error]")) << "more than one error: " << log;
        EXPECT_NE(log.find(path), std::string::npos) << log;

        // Nothing audible, nothing fails.
        player.setLoop(true);
        player.setMultiPlay(true);
        player.setVolume(0.5f);
        player.setSpeed(1.2f);
        player.play();
        EXPECT_FALSE(player.getIsPlaying()) << path;
        player.stop();
    }
}

TEST_F(SoundPlayerTest, ValidWavLoadsAndPlays) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(tone()));
    EXPECT_TRUE(player.isLoaded());
    player.setLoop(true); // so it is still playing when asked
    player.play();
    EXPECT_TRUE(player.getIsPlaying());
    player.stop();
    EXPECT_FALSE(player.getIsPlaying());
}

TEST_F(SoundPlayerTest, FailedReloadUnloadsAndSilencesThePlayer) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(tone()));
    player.setLoop(true);
    player.play();
    ASSERT_TRUE(player.getIsPlaying());
    EXPECT_FALSE(player.loadSound(missing()));
    EXPECT_FALSE(player.isLoaded());
    EXPECT_FALSE(player.getIsPlaying());
}

// --- Volume and speed ---

TEST_F(SoundPlayerTest, SpeedIgnoresNegativeAndNotANumber) {
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(tone()));
    player.setLoop(true);
    player.play();
    player.setSpeed(1.5f);
    for (float bad : {-1.0f, -0.001f, std::numeric_limits<float>::quiet_NaN(),
                      -std::numeric_limits<float>::infinity()}) {
        player.setSpeed(bad);
        EXPECT_EQ(player.getSpeed(), 1.5f) << bad;
    }
    for (float good : {0.0f, 0.37f, 1.69f}) {
        player.setSpeed(good);
        EXPECT_EQ(player.getSpeed(), good);
    }
    EXPECT_TRUE(player.getIsPlaying());
}

TEST_F(SoundPlayerTest, VolumeIsClampedToZeroToOne) {
    const struct {
        float set, expected;
    } cases[] = {{0.7f, 0.7f}, {-0.5f, 0.0f}, {2.0f, 1.0f}, {1.0f, 1.0f}};
    ofSoundPlayer player;
    ASSERT_TRUE(player.loadSound(tone()));
    for (const auto& c : cases) {
        player.setVolume(c.set);
        EXPECT_EQ(player.getVolume(), c.expected) << c.set;
    }
}

// --- Voices ---

TEST_F(SoundPlayerTest, MorePlaysThanVoicesStealTheOldestInstance) {
    ofSoundPlayer first;
    ASSERT_TRUE(first.loadSound(tone()));
    first.setLoop(true); // would sound forever unless its voice is taken
    first.play();

    ofSoundPlayer many;
    ASSERT_TRUE(many.loadSound(longTone()));
    many.setMultiPlay(true);
    for (int i = 1; i < OF_SOUND_VOICES; ++i) {
        many.play();
    }
    EXPECT_TRUE(first.getIsPlaying()) << "31 voices besides its own were free";

    // 40 plays in all: the newest always gets a voice; the first player's
    // instance was the oldest and lost its voice to one of them.
    for (int i = OF_SOUND_VOICES; i <= 40; ++i) {
        many.play();
        EXPECT_TRUE(many.getIsPlaying()) << "play " << i;
    }
    EXPECT_FALSE(first.getIsPlaying());
    first.setVolume(0.2f); // aims at a voice it no longer owns: no effect
    first.stop();
    EXPECT_TRUE(many.getIsPlaying());
}

// --- Shutdown and missing output ---
// Each runs in a fresh child process: the output driver is chosen once per
// process, and shutdown is final. The child's exit code names the failed step.

class SoundPlayerChildTest : public SoundPlayerTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        SoundPlayerTest::SetUp();
    }
    // Ends the child, which skips TearDown.
    [[noreturn]] void exitChild(int code) {
        removeFolder();
        std::exit(code);
    }

    int playAcrossShutdown() {
        auto before = std::make_unique<ofSoundPlayer>();
        if (!before->loadSound(tone())) {
            return 1;
        }
        before->setLoop(true);
        before->play();
        if (!before->getIsPlaying()) {
            return 2;
        }
        ofSoundShutdown();
        if (before->getIsPlaying()) {
            return 3;
        }
        before->play();
        before->setSpeed(2.0f);
        if (before->getIsPlaying()) {
            return 4;
        }
        before.reset(); // its destructor must make no AL call now
        ofSoundPlayer after;
        after.loadSound(tone());
        after.play();
        return after.getIsPlaying() ? 5 : 0;
    }

    int playWithoutDevice() {
        // An unknown driver leaves OpenAL Soft without any backend, so
        // opening the device fails.
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        ::testing::internal::CaptureStdout();
        ofSoundPlayer looping;
        ofSoundPlayer many;
        // Decoding still works; the players simply never sound.
        const bool loaded = looping.loadSound(tone()) && many.loadSound(longTone());
        looping.setLoop(true);
        looping.play();
        many.setMultiPlay(true);
        for (int i = 0; i < 40; ++i) {
            many.play();
        }
        looping.setVolume(0.3f);
        looping.setSpeed(0.5f);
        const bool silent = !looping.getIsPlaying() && !many.getIsPlaying();
        ofSoundShutdown();
        const std::string log = ::testing::internal::GetCapturedStdout();
        const auto warning = log.find("no audio output");
        const bool warnedOnce =
            warning != std::string::npos && warning == log.rfind("no audio output");
        return !loaded ? 1 : !silent ? 2 : !warnedOnce ? 3 : 0;
    }

    int playOnHungServer() {
        // OpenAL Soft's own ways to a sound server, each of which would wait
        // on a hung one.
        setenv("ALSOFT_DRIVERS", "pulse,alsa", 1);
        const int server = listenWithoutAnswering(folder + "/hung.sock");
        if (server < 0) {
            return 1;
        }
        setenv("PULSE_SERVER", ("unix:" + folder + "/hung.sock").c_str(), 1);
        ::testing::internal::CaptureStdout();
        const auto start = std::chrono::steady_clock::now();
        ofSoundPlayer player;
        const bool loaded = player.loadSound(tone());
        player.play();
        const bool silent = !player.getIsPlaying();
        const double waited =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ofSoundShutdown();
        const std::string log = ::testing::internal::GetCapturedStdout();
        close(server);
        const auto said = log.find("the sound server does not answer");
        const bool saidOnce =
            said != std::string::npos && said == log.rfind("the sound server does not answer");
        return !loaded                                                        ? 2
               : !silent                                                      ? 3
               : waited > of::internal::PulseConnection::kAnswerSeconds + 1.0 ? 4
               : !saidOnce                                                    ? 5
                                                                              : 0;
    }

    // A socket that takes connections and never answers them: a hung sound
    // server. The descriptor, or -1.
    static int listenWithoutAnswering(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) {
            return -1;
        }
        path.copy(address.sun_path, path.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) {
            return -1;
        }
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd, 16) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
};

TEST_F(SoundPlayerChildTest, AfterShutdownPlayersAreSilentAndDestroySafely) {
    EXPECT_EXIT(exitChild(playAcrossShutdown()), ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundPlayerChildTest, WithoutOutputDeviceEverythingStaysSilent) {
    EXPECT_EXIT(exitChild(playWithoutDevice()), ::testing::ExitedWithCode(0), "");
}

// A server that takes the connection but does not answer: one wait of the
// sound server check, then silence, and no way through OpenAL Soft to it.
TEST_F(SoundPlayerChildTest, OnAHungServerEverythingStaysSilentAfterOneWait) {
    EXPECT_EXIT(exitChild(playOnHungServer()), ::testing::ExitedWithCode(0), "");
}

// --- Shutdown on a frozen server ---
// Sound played through a real PulseAudio server, which then freezes: OpenAL
// Soft's device teardown would wait out libpulse's 30 s timeout. In a child
// process, as above, with a server of the child's own.

class SoundPlayerOnPulseServer : public PulseServer {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        PulseServer::SetUp();
    }

    // Ends the child, which skips TearDown: its own server goes first.
    [[noreturn]] void exitChild(int code) {
        TearDown();
        std::exit(code);
    }

    int shutDownOnFrozenServer() {
        setenv("ALSOFT_DRIVERS", "pulse", 1);
        const std::string sound = folder + "/long.wav";
        writeToneWav(sound, 30.0);
        ofSoundPlayer player;
        if (!player.loadSound(sound)) {
            return 1;
        }
        player.setLoop(true);
        player.play();
        if (!player.getIsPlaying()) {
            return 2; // no device on the server
        }
        freeze();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::testing::internal::CaptureStdout();
        const auto start = std::chrono::steady_clock::now();
        ofSoundShutdown();
        const double waited =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string log = ::testing::internal::GetCapturedStdout();
        const bool playsAfter = player.getIsPlaying();
        return waited > 2.0                                       ? 3
               : log.find("does not answer") == std::string::npos ? 4
               : playsAfter                                       ? 5
                                                                  : 0;
    }
};

TEST_F(SoundPlayerOnPulseServer, ShutdownDoesNotWaitOnAFrozenServer) {
    EXPECT_EXIT(exitChild(shutDownOnFrozenServer()), ::testing::ExitedWithCode(0), "");
}

} // namespace

#include "ofSoundStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <signal.h>

#include "CaptureRecovery.h"
#include "PulseConnection.h"
#include "PulseServer.h"
#include "SoundServerCheck.h"
#include "SoundStreamPoll.h"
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

// --- On a sound server ---

// Keeps what audioIn was given.
class RecordingApp : public ofBaseApp {
public:
    void audioIn(float* input, int bufferSize, int nChannels, int deviceID,
                 unsigned long long /*tickCount*/) override {
        // Checked before the lock, which would hide a second caller.
        if (inside.exchange(true)) {
            ++overlaps;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::lock_guard<std::mutex> lock(mutex);
        ++calls;
        lengths.push_back(bufferSize);
        channels.push_back(nChannels);
        deviceIds.push_back(deviceID);
        float loudest = 0;
        for (int i = 0; i < bufferSize * nChannels; ++i) {
            loudest = std::max(loudest, std::fabs(input[i]));
        }
        peaks.push_back(loudest);
        inside = false;
        changed.notify_all();
    }

    /// True once count calls came in all, within seconds; the frame loop's
    /// share of the stream runs meanwhile, as the window's loop would run it.
    bool waitForCalls(int count, double seconds) {
        return waitUntil([&] { return calls >= count; }, seconds);
    }
    int callCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    /// The loudest sample of the last count calls.
    float recentPeak(int count) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto from = peaks.end() - std::min<std::ptrdiff_t>(count, peaks.size());
        return from == peaks.end() ? 0 : *std::max_element(from, peaks.end());
    }

    /// As waitForCalls, until the last count calls were all loud (or, for
    /// silence, all zero).
    bool waitForPeaks(int count, bool loud, double seconds) {
        return waitUntil(
            [&] {
                return static_cast<int>(peaks.size()) >= count &&
                       std::all_of(peaks.end() - count, peaks.end(), [loud](float peak) {
                           return loud ? peak > 0.05f : peak == 0.0f;
                       });
            },
            seconds);
    }

    /// True once done() holds, with the mutex held, within seconds; the
    /// stream is polled meanwhile.
    template <typename Done> bool waitUntil(Done done, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
        for (;;) {
            of::internal::pollSoundStreams();
            std::unique_lock<std::mutex> lock(mutex);
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            changed.wait_for(lock, std::chrono::milliseconds(16));
        }
    }

    std::atomic<bool> inside{false};
    std::atomic<int> overlaps{0};
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    std::vector<int> lengths, channels, deviceIds;
    std::vector<float> peaks;
};

using SoundStreamOnPulseServer = PulseServer;

int occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(SoundStreamOnPulseServer, RecordsTheDefaultInputWithTheAskedSettings) {
    RecordingApp app;
    ofSoundStream stream;
    ::testing::internal::CaptureStdout();
    stream.listDevices();
    const std::string devices = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(devices.find("  [1] LaptopAudio (in 1, out 0) [default input]\n"), std::string::npos)
        << devices;
    ASSERT_TRUE(stream.setup(&app, 0, 2, 44100, 256, 4));
    ASSERT_TRUE(app.waitForCalls(20, 5));
    stream.close();
    std::lock_guard<std::mutex> lock(app.mutex);
    for (std::size_t i = 0; i < app.lengths.size(); ++i) {
        ASSERT_EQ(app.lengths[i], 256) << "call " << i;
        ASSERT_EQ(app.channels[i], 2) << "call " << i;
        ASSERT_EQ(app.deviceIds[i], 1) << "call " << i << ": the default input's line";
    }
    EXPECT_GT(*std::max_element(app.peaks.begin(), app.peaks.end()), 0.05f)
        << "silence: not the default input";
}

// One warning, silence at the real-time rate meanwhile, and the sound back
// a retry after a new server listens.
TEST_F(SoundStreamOnPulseServer, ALostServerGivesSilenceUntilItIsBack) {
    RecordingApp app;
    ofSoundStream stream;
    ASSERT_TRUE(stream.setup(&app, 0, 2, 44100, 256, 4));
    ASSERT_TRUE(app.waitForCalls(20, 5));
    ::testing::internal::CaptureStdout();
    stop();
    const int beforeLoss = app.callCount();
    // About 172 buffers a second go on coming, silent.
    EXPECT_TRUE(app.waitForCalls(beforeLoss + 150, 1.5));
    EXPECT_EQ(app.recentPeak(50), 0.0f);
    EXPECT_FALSE(stream.isOpen());
    start();
    const int beforeReturn = app.callCount();
    EXPECT_TRUE(
        app.waitForCalls(beforeReturn + 3 * 172, of::internal::CaptureRecovery::kRetrySeconds + 3));
    EXPECT_TRUE(stream.isOpen());
    EXPECT_GT(app.recentPeak(50), 0.05f) << "the sound did not come back";
    stream.close();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(log, "lost the microphone"), 1) << log;
    EXPECT_EQ(occurrences(log, "microphone is back"), 1) << log;
}

// A frozen server keeps the stream open and reports nothing; only the
// missing buffers tell. Silence within a second, one warning, and the sound
// back once the server answers again, never two audioIn calls at once.
TEST_F(SoundStreamOnPulseServer, AFrozenServerGivesSilenceAtOnceUntilItAnswersAgain) {
    using of::internal::CaptureRecovery;
    using of::internal::PulseConnection;
    RecordingApp app;
    ofSoundStream stream;
    ASSERT_TRUE(stream.setup(&app, 0, 2, 44100, 256, 4));
    ASSERT_TRUE(app.waitForPeaks(20, true, 5));
    ::testing::internal::CaptureStdout();
    freeze();
    const auto frozen = std::chrono::steady_clock::now();
    const bool silentInTime = app.waitForPeaks(20, false, 1.0);
    const double silentAfter =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - frozen).count();
    EXPECT_TRUE(silentInTime) << "no silence 1 s into the freeze";
    EXPECT_FALSE(stream.isOpen());
    // Silence at the real-time rate through the freeze, retries included.
    const int silentFrom = app.callCount();
    EXPECT_TRUE(app.waitForCalls(silentFrom + 3 * 172, 3.5));
    EXPECT_EQ(app.recentPeak(3 * 172), 0.0f);
    kill(pid, SIGCONT);
    const auto thawed = std::chrono::steady_clock::now();
    EXPECT_TRUE(app.waitForPeaks(
        20, true, CaptureRecovery::kRetrySeconds + PulseConnection::kAnswerSeconds + 1))
        << "the sound did not come back";
    const double backAfter =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - thawed).count();
    EXPECT_TRUE(stream.isOpen());
    stream.close();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(occurrences(log, "microphone stopped delivering"), 1) << log;
    EXPECT_EQ(occurrences(log, "lost the microphone"), 0) << log;
    EXPECT_EQ(occurrences(log, "microphone is back"), 1) << log;
    EXPECT_EQ(app.overlaps, 0);
    std::cout << "silent " << silentAfter << " s into the freeze, sound back " << backAfter
              << " s after it\n";
}

// A server that takes the connection but does not answer: the device list
// and the microphone share one wait for it, then give up on it, ALSA's
// default device (the same server through its plugin) included.
class SoundStreamOnHungServer : public PulseServer {
protected:
    void SetUp() override {
        of::internal::forgetSoundServerCheck();
        PulseServer::SetUp();
        freeze();
    }
    void TearDown() override {
        PulseServer::TearDown();
        of::internal::forgetSoundServerCheck();
    }
};

TEST_F(SoundStreamOnHungServer, ListAndSetupWaitOnceThenRunWithoutSound) {
    CountingApp app;
    ofSoundStream stream;
    ::testing::internal::CaptureStdout();
    const auto start = std::chrono::steady_clock::now();
    stream.listDevices();
    const bool opened = stream.setup(&app, 0, 2, 44100, 256, 4);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(stream.isOpen());
    EXPECT_LT(waited, of::internal::PulseConnection::kAnswerSeconds + 1.0);
    EXPECT_EQ(occurrences(log, "No audio devices found."), 1) << log;
    EXPECT_EQ(occurrences(log, "the sound server does not answer"), 1) << log;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(app.calls, 0);
}

} // namespace

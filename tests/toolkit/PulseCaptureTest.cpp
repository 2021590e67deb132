/*
 * Records from a real PulseAudio server that the PulseServer fixture starts afresh for each test.
 * Opening gives a stopped device; after start, the stream's thread hands buffers to
 * RecordingClient, which stores them under its mutex and wakes the waiting test. Tests then close
 * the device, kill the server or freeze it, and check both the outcome and how long it took. Time
 * limits on working streams are generous, while those on failures are the point of the test.
 */
#include "PulseCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "CaptureRecovery.h"
#include "PulseServer.h"

using of::internal::AudioClient;
using of::internal::AudioDevice;
using of::internal::CaptureRecovery;
using of::internal::PulseConnection;
using of::internal::StreamSettings;
using Clock = std::chrono::steady_clock;

namespace {

// The microphone stream's settings.
const StreamSettings kMicrophone{2, 0, 44100, 256, 4};

// Keeps what the stream's thread hands over.
class RecordingClient : public AudioClient {
public:
    // Runs on the stream's thread while the test's thread waits or reads, so everything it records
    // is written under the mutex.
    void processBuffers(float* input, float* output, int frames) override {
        std::lock_guard<std::mutex> lock(mutex);
        if (input) {
            frameCounts.push_back(frames);
            // The samples hold one value per channel for each frame, so the bound is frames times
            // channels.
            for (int i = 0; i < frames * kMicrophone.inChannels; ++i) {
                peak = std::max(peak, std::fabs(input[i]));
            }
        }
        if (output) {
            ++outputs;
        }
        changed.notify_all();
    }
    CaptureRecovery& recovery() override { return captureRecovery; }

    /// True once count input buffers came, within seconds.
    bool waitForBuffers(std::size_t count, double seconds) {
        // The count is the total since the client was made, not the number of new buffers. If
        // enough have already come, it returns at once; the predicate also covers spurious
        // wakeups.
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                [&] { return frameCounts.size() >= count; });
    }

    // Guards frameCounts, peak and outputs. A test that reads them directly has to take it as
    // well.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> frameCounts;
    float peak = 0;
    int outputs = 0;
    CaptureRecovery captureRecovery{44100.0 / 256};
};

// The device keeps handing buffers to this client, so the client must outlive it. The tests
// declare the client first, which destroys it last. The deadline is taken anew on each call.
std::unique_ptr<AudioDevice> openMicrophone(RecordingClient& client) {
    return of::internal::openPulseCapture(kMicrophone, client, PulseConnection::answerDeadline());
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

using PulseCaptureTest = PulseServer;

// --- Devices ---

TEST_F(PulseCaptureTest, ListsEachSinkAndSourceByItsOwnDescription) {
    std::ostringstream out;
    ASSERT_TRUE(of::internal::listPulseDevices(out));
    // The speakers and the microphone share a description, so only the channel counts and the
    // default marks tell them apart. The third line is the monitor source that the null sink
    // brings with it.
    EXPECT_EQ(out.str(), "Audio devices (Pulse):\n"
                         "  [0] LaptopAudio (in 0, out 2) [default output]\n"
                         "  [1] LaptopAudio (in 1, out 0) [default input]\n"
                         "  [2] Monitor of LaptopAudio (in 2, out 0)\n");
}

TEST_F(PulseCaptureTest, ListsNothingWithoutAServer) {
    stop();
    std::ostringstream out;
    EXPECT_FALSE(of::internal::listPulseDevices(out));
    EXPECT_EQ(out.str(), "");
}

// --- Recording ---

// The sine source is the default; the speakers' monitor, described alike,
// would be silent.
TEST_F(PulseCaptureTest, RecordsTheDefaultSourceInBuffersOfTheAskedLength) {
    RecordingClient client;
    std::unique_ptr<AudioDevice> microphone = openMicrophone(client);
    EXPECT_EQ(microphone->deviceId, 1) << "the default source's line in the list";
    EXPECT_EQ(microphone->bufferFrames, 256);
    EXPECT_FALSE(client.waitForBuffers(1, 0.2)) << "a buffer came before the start";
    ASSERT_TRUE(microphone->start(false));
    // Fifty buffers of 256 frames last about 0.29 s at 44100 Hz; the 5 s only bounds a failing
    // run.
    ASSERT_TRUE(client.waitForBuffers(50, 5));
    microphone->close(false);
    std::lock_guard<std::mutex> lock(client.mutex);
    EXPECT_TRUE(std::all_of(client.frameCounts.begin(), client.frameCounts.end(),
                            [](int frames) { return frames == 256; }));
    EXPECT_GT(client.peak, 0.05f) << "silence: not the sine source";
    EXPECT_EQ(client.outputs, 0);
}

TEST_F(PulseCaptureTest, NoBufferComesAfterClose) {
    RecordingClient client;
    std::unique_ptr<AudioDevice> microphone = openMicrophone(client);
    ASSERT_TRUE(microphone->start(false));
    ASSERT_TRUE(client.waitForBuffers(5, 5));
    microphone->close(false);
    // Read after close has returned, so buffers that came while closing are not held against it. A
    // stream still running would deliver about 50 more in the 0.3 s that follow.
    std::size_t closedAt = 0;
    {
        std::lock_guard<std::mutex> lock(client.mutex);
        closedAt = client.frameCounts.size();
    }
    EXPECT_FALSE(client.waitForBuffers(closedAt + 1, 0.3));
    microphone->close(false); // twice is fine
}

TEST_F(PulseCaptureTest, RefusesSettingsTheServerCannotRecord) {
    RecordingClient client;
    // One bad value at a time: a buffer of no frames, 200 channels, and a sample rate of zero. The
    // rest matches the microphone's settings.
    for (const StreamSettings& settings :
         {StreamSettings{2, 0, 44100, 0, 4}, StreamSettings{200, 0, 44100, 256, 4},
          StreamSettings{2, 0, 0, 256, 4}}) {
        EXPECT_THROW(
            of::internal::openPulseCapture(settings, client, PulseConnection::answerDeadline()),
            std::exception);
    }
}

// --- Loss ---

TEST_F(PulseCaptureTest, ALostServerFailsTheStreamAtOnce) {
    RecordingClient client;
    std::unique_ptr<AudioDevice> microphone = openMicrophone(client);
    ASSERT_TRUE(microphone->start(false));
    ASSERT_TRUE(client.waitForBuffers(5, 5));
    stop();
    const Clock::time_point killed = Clock::now();
    // Nothing tells the test of the failure, so it polls every 10 ms. The 2 s limit ends the loop
    // either way, and the check after it decides.
    while (!client.captureRecovery.streamFailed() && secondsSince(killed) < 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(client.captureRecovery.streamFailed());
    microphone->close(true);
}

TEST_F(PulseCaptureTest, AHungServerDelaysTheOpenOnlyUntilItsDeadline) {
    // Frozen before the open, the server's socket still takes connections through the kernel, but
    // no reply comes. Only the deadline of 500 ms can end the wait; the check leaves a second of
    // slack.
    freeze();
    RecordingClient client;
    const Clock::time_point start = Clock::now();
    EXPECT_THROW(
        of::internal::openPulseCapture(kMicrophone, client, start + std::chrono::milliseconds(500)),
        std::exception);
    EXPECT_LT(secondsSince(start), 1.5);
}

TEST_F(PulseCaptureTest, AHungServerDoesNotDelayTheClose) {
    RecordingClient client;
    std::unique_ptr<AudioDevice> microphone = openMicrophone(client);
    ASSERT_TRUE(microphone->start(false));
    ASSERT_TRUE(client.waitForBuffers(5, 5));
    // Frozen while recording, so a close that waited for the server's reply would hang here.
    freeze();
    const Clock::time_point start = Clock::now();
    microphone->close(false);
    EXPECT_LT(secondsSince(start), 0.5);
}

} // namespace

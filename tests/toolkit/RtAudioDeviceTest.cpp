#include "RtAudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "CaptureRecovery.h"
#include "PulseServer.h"

using of::internal::AudioClient;
using of::internal::AudioDevice;
using of::internal::CaptureRecovery;
using of::internal::RtAudioApi;
using of::internal::StreamSettings;
using Clock = std::chrono::steady_clock;

namespace {

class CountingClient : public AudioClient {
public:
    void processBuffers(float*, float*, int) override { ++buffers; }
    CaptureRecovery& recovery() override { return captureRecovery; }

    std::atomic<int> buffers{0};
    CaptureRecovery captureRecovery{44100.0 / 256};
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ALSA's default device leads to the test's server through the pulse plugin,
// as on a desktop. Frozen, the server leaves RtAudio's read stuck, and the
// stream's stop waits for that read.
using RtAudioAlsaOnPulseServer = PulseServer;

TEST_F(RtAudioAlsaOnPulseServer, ADeviceStuckOnAFrozenServerIsDetachedAtOnce) {
    ASSERT_TRUE(of::internal::rtAudioHasApi(RtAudioApi::Alsa));
    CountingClient client;
    std::unique_ptr<AudioDevice> device = of::internal::openRtAudioDevice(
        RtAudioApi::Alsa, StreamSettings{2, 0, 44100, 256, 4}, client, false);
    ASSERT_TRUE(device->start(false));
    const Clock::time_point started = Clock::now();
    while (client.buffers < 20 && secondsSince(started) < 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(client.buffers, 20) << "ALSA's default device does not reach the server";
    freeze();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const Clock::time_point detaching = Clock::now();
    device->detach();
    EXPECT_LT(secondsSince(detaching), 0.1);
    const int atDetach = client.buffers;

    // Its thread, in the read, comes loose once the server goes on; then
    // the close can end, and nothing more reaches the client.
    kill(pid, SIGCONT);
    const Clock::time_point closing = Clock::now();
    device->close(true);
    EXPECT_LT(secondsSince(closing), 5.0);
    EXPECT_EQ(client.buffers, atDetach);
}

} // namespace

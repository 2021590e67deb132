/*
 * Runs CaptureRecovery through made-up times and cycle strings, with no audio device, thread or
 * sleep, so each result depends on the calls alone. A stream first fails, from a run of bad reads
 * or a vanished device, and counts as lost only after streamClosed. From then on takeSilentBuffers
 * and takeRetry pay out what is due at the time passed in, until streamReopened or reset ends the
 * loss. Stalls are judged separately, by the gap since the last delivered buffer on the device's
 * clock.
 */
#include "CaptureRecovery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using of::internal::CaptureRecovery;

namespace {

using Clock = CaptureRecovery::Clock;
// 44100 / 256 is about 172.27 buffers a second, or 2.87 for each 60 Hz frame. The fraction
// matters: the silence tests need a rate that does not divide evenly into frames.
constexpr double kBuffersPerSecond = 44100.0 / 256.0;
const Clock::duration kFrame =
    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60));

// The 1000 s offset keeps time 0 apart from a default-constructed time_point, which could
// otherwise pass for a real reading.
Clock::time_point at(double seconds) {
    return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(1000.0 + seconds));
}

// Drives the audio thread's side: one character a cycle, 'x' a failed
// device read, '.' a good one.
void runCycles(CaptureRecovery& recovery, const std::string& cycles) {
    for (char cycle : cycles) {
        // Each cycle is opened before it can be failed. A good cycle has no report of its own: it
        // is a start that no cycleFailed follows.
        recovery.cycleStarted();
        if (cycle == 'x') {
            recovery.cycleFailed();
        }
    }
}

// The stream fails and the main thread closes it at time 0.
void loseAtZero(CaptureRecovery& recovery) {
    runCycles(recovery, std::string(CaptureRecovery::kFailedCyclesForLoss, 'x'));
    // A failed ASSERT leaves only this helper, not the test that called it. The order matters too:
    // streamClosed clears the failure, so it has to be checked first.
    ASSERT_TRUE(recovery.streamFailed());
    recovery.streamClosed(at(0));
}

// ---- loss ------------------------------------------------------------------

struct LossCase {
    const char* name;
    std::string cycles;
    bool lost;
};

// Found by GoogleTest through the parameter's namespace, so a failure prints the case's name
// instead of the struct's raw bytes.
void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.name;
}

class CaptureLoss : public ::testing::TestWithParam<LossCase> {};

// The cases pin the threshold from both sides: eight failures in a row fail the stream, seven do
// not, and seven on each side of a good cycle do not add up to fourteen. Once reached, the failure
// stays through later good cycles.
TEST_P(CaptureLoss, NeedsEnoughFailedCyclesInARow) {
    CaptureRecovery recovery(kBuffersPerSecond);
    runCycles(recovery, GetParam().cycles);
    EXPECT_EQ(recovery.streamFailed(), GetParam().lost);
    EXPECT_FALSE(recovery.isLost()) << "lost only once the main thread closed the stream";
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, CaptureLoss,
    ::testing::Values(LossCase{"dead_server", "....xxxxxxxx", true},
                      LossCase{"one_short", "....xxxxxxx", false},
                      LossCase{"overruns_between_good_cycles", "x.x.x.x.x.x.x.x.x.x.x.x.", false},
                      LossCase{"a_good_cycle_restarts_the_count", "xxxxxxx.xxxxxxx", false},
                      LossCase{"stays_failed_after_good_cycles", "xxxxxxxx....", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureLossOfDevice, FailsTheStreamWithoutFailedCycles) {
    CaptureRecovery recovery(kBuffersPerSecond);
    runCycles(recovery, "....");
    // The four good cycles before this leave no run of failures, so the failure seen next can come
    // only from deviceGone.
    recovery.deviceGone();
    EXPECT_TRUE(recovery.streamFailed());
    recovery.streamClosed(at(0));
    EXPECT_TRUE(recovery.isLost());
    EXPECT_FALSE(recovery.streamFailed()) << "a new stream starts sound";
}

// The result of cycleStarted tells about the cycle before it. One failed read spoils just the next
// start, and the start after that reports a good buffer again.
TEST(CaptureCycle, AfterAFailedReadTheBufferIsStale) {
    CaptureRecovery recovery(kBuffersPerSecond);
    EXPECT_TRUE(recovery.cycleStarted());
    recovery.cycleFailed();
    EXPECT_FALSE(recovery.cycleStarted());
    EXPECT_TRUE(recovery.cycleStarted());
}

// ---- stall -------------------------------------------------------------------

// On the device's clock.
of::internal::DeviceClock::time_point deviceAt(double seconds) {
    // Uses the same offset as at(), but yields the device clock's own time type, which
    // bufferDelivered and streamStalled take.
    return of::internal::DeviceClock::time_point{} +
           std::chrono::duration_cast<of::internal::DeviceClock::duration>(
               std::chrono::duration<double>(1000.0 + seconds));
}

// The stream starts at time 0; deliveries lists when buffers came, in
// seconds; the main thread asks at checkAt.
struct StallCase {
    const char* name;
    std::vector<double> deliveries;
    double checkAt;
    bool stalled;
};

void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.name;
}

class CaptureStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(CaptureStall, ComesOnlyAfterAGapNoHealthyStreamHas) {
    CaptureRecovery recovery(kBuffersPerSecond);
    recovery.streamStarting();
    // Deliveries are fed in rising order, and the stall is asked for once, after the last of them.
    for (double seconds : GetParam().deliveries) {
        recovery.bufferDelivered(deviceAt(seconds));
    }
    EXPECT_EQ(recovery.streamStalled(deviceAt(GetParam().checkAt)), GetParam().stalled);
    EXPECT_FALSE(recovery.streamFailed()) << "a stall is the main thread's finding";
}

// The cases are built from the limit itself, so they hold if it is tuned. late_audio_thread asks
// 0.05 s after its last buffer, although a full kStall has passed since the first.
// frozen_after_buffers asks 0.01 s beyond the limit. back_after_a_gap has a long gap behind it,
// but only the 0.05 s since the newest buffer counts. With no buffer at all, even 100 s is no
// stall.
constexpr double kStall = CaptureRecovery::kStallSeconds;

INSTANTIATE_TEST_SUITE_P(
    Gaps, CaptureStall,
    ::testing::Values(
        StallCase{"steady_buffers", {0.006, 0.012, 0.018}, 0.02, false},
        StallCase{"late_audio_thread", {0.1, 0.1 + kStall - 0.05}, 0.1 + kStall, false},
        StallCase{"frozen_after_buffers", {0.1, 0.2}, 0.2 + kStall + 0.01, true},
        StallCase{"nothing_delivered_yet", {}, 100, false},
        StallCase{"back_after_a_gap", {0.1, 0.1 + kStall + 0.3}, 0.1 + kStall + 0.35, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Three ways to have no running stream: never started, closed, and reset. The last two have a
// buffer on record from 0.1 s, which would look 99.9 s old if it were still counted.
TEST(CaptureStallState, NeverWithoutARunningStream) {
    CaptureRecovery unstarted(kBuffersPerSecond);
    EXPECT_FALSE(unstarted.streamStalled(deviceAt(100)));

    CaptureRecovery closed(kBuffersPerSecond);
    closed.streamStarting();
    closed.bufferDelivered(deviceAt(0.1));
    closed.streamClosed(at(1));
    EXPECT_FALSE(closed.streamStalled(deviceAt(100))) << "the lost stream's silence is no stall";

    CaptureRecovery reset(kBuffersPerSecond);
    reset.streamStarting();
    reset.bufferDelivered(deviceAt(0.1));
    reset.reset(kBuffersPerSecond);
    EXPECT_FALSE(reset.streamStalled(deviceAt(100)));
}

// The old stream's last buffer must not count against the new one.
TEST(CaptureStallState, AReopenedStreamIsJudgedByItsOwnBuffers) {
    CaptureRecovery recovery(kBuffersPerSecond);
    recovery.streamStarting();
    recovery.bufferDelivered(deviceAt(0.1));
    ASSERT_TRUE(recovery.streamStalled(deviceAt(1)));
    recovery.streamClosed(at(1));
    // The new stream is started before it is reported reopened. At 5 s the old buffer is 4.9 s
    // old, yet there is no stall until the new stream has delivered and then gone quiet for longer
    // than kStall.
    recovery.streamStarting();
    recovery.streamReopened();
    EXPECT_FALSE(recovery.streamStalled(deviceAt(5)));
    recovery.bufferDelivered(deviceAt(5));
    EXPECT_FALSE(recovery.streamStalled(deviceAt(5 + kStall - 0.01)));
    EXPECT_TRUE(recovery.streamStalled(deviceAt(5 + kStall + 0.01)));
}

// ---- while lost --------------------------------------------------------------

TEST(CaptureSilence, KeepsTheRealTimeRateAtSixtyFramesASecond) {
    CaptureRecovery recovery(kBuffersPerSecond);
    loseAtZero(recovery);
    ASSERT_TRUE(recovery.isLost());
    long long total = 0;
    int most = 0;
    // The loop makes 121 calls and must total about 344.5 buffers. Two a call would give 242 and
    // three a call 363, both outside the tolerance of 4, so the fraction left over from one frame
    // has to carry into the next.
    for (Clock::time_point now = at(0); now <= at(2); now += kFrame) {
        const int buffers = recovery.takeSilentBuffers(now);
        total += buffers;
        most = std::max(most, buffers);
    }
    EXPECT_NEAR(static_cast<double>(total), 2 * kBuffersPerSecond, 4);
    // The rounded-up share of one frame is 3, so the total may not be reached by an occasional
    // burst.
    EXPECT_LE(most, static_cast<int>(std::ceil(kBuffersPerSecond / 60)));
}

TEST(CaptureSilence, AStallSkipsSilenceInsteadOfBurstingIt) {
    CaptureRecovery recovery(kBuffersPerSecond);
    loseAtZero(recovery);
    // Ten seconds at the full rate would be about 1722 buffers. The answer must stay within
    // kMaxSilenceSeconds' worth.
    const int afterStall = recovery.takeSilentBuffers(at(10));
    EXPECT_GT(afterStall, 0);
    EXPECT_LE(afterStall, std::ceil(CaptureRecovery::kMaxSilenceSeconds * kBuffersPerSecond));
    // The skipped buffers are not owed later: the next frame gets its share.
    EXPECT_LE(recovery.takeSilentBuffers(at(10) + kFrame), 3);
}

TEST(CaptureRetry, ComesNoMoreOftenThanTheRetryPeriod) {
    CaptureRecovery recovery(kBuffersPerSecond);
    loseAtZero(recovery);
    std::vector<double> tries;
    for (Clock::time_point now = at(0); now <= at(10); now += kFrame) {
        // A true answer uses the retry up. Asked on every frame, it must stay false until another
        // period has passed.
        if (recovery.takeRetry(now)) {
            tries.push_back(std::chrono::duration<double>(now - at(0)).count());
        }
    }
    // Stops the test here on a wrong count, since the checks below index into tries. Three full
    // waits must fit into the 10 s, so the period can be at most about 3.33 s.
    ASSERT_EQ(tries.size(), 3u);
    // The first try also waits a whole period, counted from the close.
    EXPECT_GE(tries[0], CaptureRecovery::kRetrySeconds);
    for (std::size_t i = 1; i < tries.size(); ++i) {
        EXPECT_GE(tries[i] - tries[i - 1], CaptureRecovery::kRetrySeconds);
        // The retry is noticed only on a frame, up to about 0.017 s late, which the 0.1 s
        // allowance covers.
        EXPECT_LT(tries[i] - tries[i - 1], CaptureRecovery::kRetrySeconds + 0.1);
    }
}

// ---- before and after ----------------------------------------------------------

TEST(CaptureRecoveryState, NoSilenceAndNoRetryUnlessLost) {
    // At 5 s a lost stream would owe both silence and a retry, so the zero and false answers come
    // from the state, not from too short a wait.
    CaptureRecovery running(kBuffersPerSecond);
    EXPECT_EQ(running.takeSilentBuffers(at(5)), 0);
    EXPECT_FALSE(running.takeRetry(at(5)));

    CaptureRecovery reopened(kBuffersPerSecond);
    loseAtZero(reopened);
    reopened.streamReopened();
    EXPECT_FALSE(reopened.isLost());
    EXPECT_EQ(reopened.takeSilentBuffers(at(5)), 0);
    EXPECT_FALSE(reopened.takeRetry(at(5)));

    CaptureRecovery reset(kBuffersPerSecond);
    loseAtZero(reset);
    reset.reset(kBuffersPerSecond);
    EXPECT_FALSE(reset.isLost());
    EXPECT_EQ(reset.takeSilentBuffers(at(5)), 0);
    EXPECT_FALSE(reset.takeRetry(at(5)));
}

TEST(CaptureRecoveryState, AReopenedStreamCanBeLostAgain) {
    CaptureRecovery recovery(kBuffersPerSecond);
    loseAtZero(recovery);
    EXPECT_FALSE(recovery.streamFailed()) << "closing the stream clears its failure";
    recovery.streamReopened();
    // The three good cycles come first, so this failure needs a complete new run after the
    // reopening.
    runCycles(recovery, "..." + std::string(CaptureRecovery::kFailedCyclesForLoss, 'x'));
    EXPECT_TRUE(recovery.streamFailed());
}

} // namespace

/*
 * Judges when a capture stream is lost and paces what follows. The audio thread counts failed
 * cycles and stamps deliveries, while the main thread asks streamFailed and streamStalled. After
 * streamClosed, takeSilentBuffers and takeRetry meter out silence and reopening tries until
 * streamReopened. The threads share only atomics while a stream runs; the plain failure counters
 * may be reset only when its thread has ended.
 */
#include "CaptureRecovery.h"

#include <cmath>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace of::internal {

namespace {
CaptureRecovery::Clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<CaptureRecovery::Clock::duration>(
        std::chrono::duration<double>(seconds));
}
} // namespace

DeviceClock::time_point DeviceClock::now() noexcept {
    timespec ts{};
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

CaptureRecovery::CaptureRecovery(double buffersPerSecond) : buffersPerSecond(buffersPerSecond) {}

// Reports on the cycle before. One cycle without a failure clears the run, so seven failures, a
// good cycle and seven more do not lose the stream.
bool CaptureRecovery::cycleStarted() {
    const bool stale = thisCycleFailed;
    if (!stale) {
        failedCyclesInRow = 0;
    }
    thisCycleFailed = false;
    return !stale;
}

void CaptureRecovery::cycleFailed() {
    thisCycleFailed = true;
    if (++failedCyclesInRow >= kFailedCyclesForLoss) {
        failed.store(true, std::memory_order_release);
    }
}

void CaptureRecovery::deviceGone() {
    failed.store(true, std::memory_order_release);
}

void CaptureRecovery::bufferDelivered(DeviceClock::time_point now) {
    // The time is stored before the flag's release, so a main thread that sees delivered also sees
    // a valid time.
    lastDelivery.store(now.time_since_epoch().count(), std::memory_order_relaxed);
    delivered.store(true, std::memory_order_release);
}

bool CaptureRecovery::streamFailed() const {
    return failed.load(std::memory_order_acquire);
}

void CaptureRecovery::streamStarting() {
    // Clears the previous stream's delivery, so its old time cannot make the new stream look
    // stalled.
    delivered.store(false, std::memory_order_relaxed);
    started = true;
}

bool CaptureRecovery::streamStalled(DeviceClock::time_point now) const {
    if (!started || !delivered.load(std::memory_order_acquire)) {
        return false;
    }
    const DeviceClock::time_point last{
        DeviceClock::duration{lastDelivery.load(std::memory_order_relaxed)}};
    return now - last > std::chrono::duration<double>(kStallSeconds);
}

void CaptureRecovery::streamClosed(Clock::time_point now) {
    // The stream's thread has been joined: its counters are ours to clear.
    failedCyclesInRow = 0;
    thisCycleFailed = false;
    failed.store(false, std::memory_order_release);
    started = false;
    lost = true;
    silenceStart = now;
    silentBuffersGiven = 0;
    // The server has just gone: give it time before the first try.
    nextRetry = now + toDuration(kRetrySeconds);
}

bool CaptureRecovery::isLost() const {
    return lost;
}

int CaptureRecovery::takeSilentBuffers(Clock::time_point now) {
    if (!lost || buffersPerSecond <= 0) {
        return 0;
    }
    const double seconds = std::chrono::duration<double>(now - silenceStart).count();
    // Counts from the start of the silence, so rounding never adds up. At 100 buffers a second, a
    // call at 0.1 s gives 10 and one at 0.15 s gives 5.
    const auto dueSoFar = static_cast<long long>(std::floor(seconds * buffersPerSecond));
    long long due = dueSoFar - silentBuffersGiven;
    const auto most = static_cast<long long>(std::ceil(kMaxSilenceSeconds * buffersPerSecond));
    if (due > most) {
        due = most;
    }
    if (due <= 0) {
        return 0;
    }
    // If the next call comes only at 2 s, 185 are due, 25 are given and all 200 count as given.
    silentBuffersGiven = dueSoFar; // what a stall skipped is not owed later
    return static_cast<int>(due);
}

bool CaptureRecovery::takeRetry(Clock::time_point now) {
    if (!lost || now < nextRetry) {
        return false;
    }
    nextRetry = now + toDuration(kRetrySeconds);
    return true;
}

void CaptureRecovery::streamReopened() {
    lost = false;
}

void CaptureRecovery::reset(double rate) {
    buffersPerSecond = rate;
    failedCyclesInRow = 0;
    thisCycleFailed = false;
    failed.store(false, std::memory_order_release);
    started = false;
    lost = false;
    silentBuffersGiven = 0;
}

} // namespace of::internal

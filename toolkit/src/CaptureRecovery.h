#pragma once
// What to do about a capture stream whose reads keep failing, e.g. because
// the sound server went away, or that stops delivering, e.g. because the
// server froze: when the stream counts as lost, how many silent buffers stand
// in for the ones that no longer come, and when to try opening it again. The
// cycle, buffer and device reports come from the audio thread; everything
// else runs on the main thread.

#include <atomic>
#include <chrono>

namespace of::internal {

/// The kernel's monotonic clock, read by its system call rather than through
/// the C library. A sound device runs in real time, whatever a time warp
/// preloaded into the C library (libfaketime) makes of the steady clock.
struct DeviceClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<DeviceClock>;
    static constexpr bool is_steady = true;
    static time_point now() noexcept;
};

class CaptureRecovery {
public:
    using Clock = std::chrono::steady_clock;

    /// Failed cycles in a row that make the stream lost. A dead server fails
    /// every cycle at once; an overrun fails a single one.
    static constexpr int kFailedCyclesForLoss = 8;
    /// Seconds from one try to open the stream again to the next.
    static constexpr double kRetrySeconds = 3.0;
    /// After a stall of the main thread, at most this many seconds of silence
    /// are handed over at once; the rest is skipped.
    static constexpr double kMaxSilenceSeconds = 0.25;
    /// Seconds without a buffer after which a running stream counts as
    /// stalled. A healthy stream delivers one every few milliseconds, and a
    /// busy machine delays its audio thread by tens of them; a frozen server
    /// delivers none and reports nothing.
    static constexpr double kStallSeconds = 0.5;

    /// buffersPerSecond: the stream's sample rate over its buffer length.
    explicit CaptureRecovery(double buffersPerSecond = 0);

    // ---- audio thread ----

    /// A cycle of the stream begins. False when the device read (or write)
    /// of the previous cycle failed: the buffer this cycle hands over is stale.
    bool cycleStarted();
    /// The device read (or write) of this cycle failed.
    void cycleFailed();
    /// The device or its server is gone for good: the stream fails now,
    /// without waiting for failed cycles.
    void deviceGone();
    /// The stream handed over a buffer.
    void bufferDelivered(DeviceClock::time_point now);

    // ---- main thread ----

    /// True once enough cycles failed in a row: stop and close the stream.
    bool streamFailed() const;
    /// A stream is about to start.
    void streamStarting();
    /// True when the started stream, having delivered, has delivered nothing
    /// for kStallSeconds: stop and close it as a failed one. A stream that
    /// has not delivered yet is not judged: a source may have nothing to give
    /// at first, e.g. a pipe that nothing writes into yet.
    bool streamStalled(DeviceClock::time_point now) const;
    /// The failed stream is closed: the silence and the retries begin.
    void streamClosed(Clock::time_point now);
    /// True from streamClosed until streamReopened or reset.
    bool isLost() const;
    /// How many silent buffers are due now to keep the real-time rate since
    /// streamClosed.
    int takeSilentBuffers(Clock::time_point now);
    /// True when a try to open the stream again is due; the next one is due
    /// kRetrySeconds later.
    bool takeRetry(Clock::time_point now);
    /// A stream is open again and about to start.
    void streamReopened();
    /// Forgets everything, for a new stream. No stream may be running.
    void reset(double buffersPerSecond);

private:
    double buffersPerSecond;
    // Audio thread only while a stream runs; reset while none does.
    int failedCyclesInRow = 0;
    bool thisCycleFailed = false;
    std::atomic<bool> failed{false};
    // When the last buffer came, and whether one came at all since the
    // stream started; written by the audio thread, read by the main thread.
    std::atomic<DeviceClock::rep> lastDelivery{0};
    std::atomic<bool> delivered{false};
    bool started = false; // a stream was started and not closed since

    bool lost = false;
    Clock::time_point silenceStart;
    long long silentBuffersGiven = 0;
    Clock::time_point nextRetry;
};

} // namespace of::internal

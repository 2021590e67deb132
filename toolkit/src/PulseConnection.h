#pragma once
// A connection to a sound server that speaks the PulseAudio protocol
// (PulseAudio itself, or PipeWire's pulse server), run by libpulse's threaded
// main loop. Nothing here waits on the server past a deadline, and closing
// never waits on it at all: a hung server must not hang the caller.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pulse/pulseaudio.h>

#include "AudioDevice.h"

namespace of::internal {

class PulseConnection {
public:
    using Clock = std::chrono::steady_clock;

    /// How long a caller gives the server to connect and answer, in seconds.
    static constexpr double kAnswerSeconds = 3.0;
    /// kAnswerSeconds from now.
    static Clock::time_point answerDeadline();

    /// Connects to the default server (PULSE_SERVER, else the user's). Null,
    /// with error set, when none is ready before the deadline; then
    /// noAnswer, when given, tells a server that was still being waited for
    /// at the deadline (hung, or unreachable) from one that failed at once
    /// (none there, connection refused).
    static std::unique_ptr<PulseConnection> connect(Clock::time_point deadline, std::string& error,
                                                    bool* noAnswer = nullptr);
    /// Disconnects and joins the main loop's thread.
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    /// The main loop's lock. Every libpulse call from another thread needs
    /// it; the main loop's thread holds it while it runs callbacks.
    class Lock {
    public:
        explicit Lock(PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* mainloop;
    };

    pa_context* context() const { return ctx; }

    /// With the lock held: waits until done() holds. False when the deadline
    /// passed or the connection failed first.
    bool waitUntil(const std::function<bool()>& done, Clock::time_point deadline);
    /// Wakes waitUntil; for callbacks, on the main loop's thread.
    void wake();
    /// With the lock held: waits for an operation to finish, and cancels it
    /// when it does not, so that its callback never comes. Takes the
    /// operation's reference; false for a null or unfinished operation.
    bool finish(pa_operation* operation, Clock::time_point deadline);
    /// With the lock held: the server's last error, as text.
    std::string lastError() const;

private:
    PulseConnection() = default;
    bool broken() const;
    static void onDeadline(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                           void* userData);

    pa_threaded_mainloop* mainloop = nullptr;
    pa_context* ctx = nullptr;
    bool deadlinePassed = false;
};

/// The server's sinks, then its sources, each by its own description.
struct PulseDevices {
    std::vector<DeviceLine> lines;
    std::vector<std::string> names; ///< the server's name of each line
    std::size_t sinkCount = 0;      ///< the sources' lines follow the sinks'
    std::string defaultSink;
    std::string defaultSource;

    /// The line of the source (or sink) with this name, or -1.
    int find(const std::string& name, bool source) const;
};

/// With the lock held: asks the server for its devices. False when it did not
/// answer before the deadline. The default sink's line is marked as the
/// default output; no line is marked as an input.
bool queryPulseDevices(PulseConnection& connection, PulseConnection::Clock::time_point deadline,
                       PulseDevices& devices);

} // namespace of::internal

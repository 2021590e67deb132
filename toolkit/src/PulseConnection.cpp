/*
 * Runs a libpulse context on its threaded main loop and turns its asynchronous answers into waits
 * with a deadline. connect() starts the loop and waits for the context to be ready; callers then
 * take a Lock, issue a request and pass it to finish(). Callbacks on the main loop's thread record
 * results and call wake(), and waitUntil() checks its condition again after each wake.
 * queryPulseDevices chains three such requests to fill one list of sinks followed by sources.
 */
#include "PulseConnection.h"

#include <cerrno>

namespace of::internal {

namespace {

// Carries no state itself: the waiting thread reads the context's state again once woken.
void onContextState(pa_context* /*context*/, void* userData) {
    static_cast<PulseConnection*>(userData)->wake();
}

} // namespace

PulseConnection::Clock::time_point PulseConnection::answerDeadline() {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(kAnswerSeconds));
}

std::unique_ptr<PulseConnection> PulseConnection::connect(Clock::time_point deadline,
                                                          std::string& error, bool* noAnswer) {
    // Cleared first, so that failures before the wait do not count as a missing answer.
    if (noAnswer) {
        *noAnswer = false;
    }
    // Plain new, because the constructor is private and out of reach of make_unique. From here on,
    // each early return cleans up through the destructor, which copes with a missing loop or
    // context.
    std::unique_ptr<PulseConnection> connection(new PulseConnection);
    connection->mainloop = pa_threaded_mainloop_new();
    if (!connection->mainloop) {
        error = "no main loop for the sound server";
        return nullptr;
    }
    // The server shows the program's own name beside its stream.
    connection->ctx = pa_context_new(pa_threaded_mainloop_get_api(connection->mainloop),
                                     program_invocation_short_name);
    if (!connection->ctx) {
        error = "no context for the sound server";
        return nullptr;
    }
    // Up to the start of the loop below no other thread exists, so these calls need no lock.
    pa_context_set_state_callback(connection->ctx, &onContextState, connection.get());
    if (pa_context_connect(connection->ctx, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
        error = pa_strerror(pa_context_errno(connection->ctx));
        return nullptr;
    }
    if (pa_threaded_mainloop_start(connection->mainloop) < 0) {
        error = "the sound server's main loop did not start";
        return nullptr;
    }
    // Declared after connection, so a failing return unlocks before the destructor stops the loop.
    Lock lock(*connection);
    pa_context* ctx = connection->ctx;
    if (!connection->waitUntil([ctx] { return pa_context_get_state(ctx) == PA_CONTEXT_READY; },
                               deadline)) {
        // The wait ends early when the context fails, which separates a refused connection from a
        // silent server.
        if (connection->broken()) {
            error = connection->lastError();
        } else {
            error = "the sound server did not answer in time";
            if (noAnswer) {
                *noAnswer = true;
            }
        }
        return nullptr;
    }
    return connection;
}

PulseConnection::~PulseConnection() {
    if (!mainloop) {
        return;
    }
    pa_threaded_mainloop_lock(mainloop);
    if (ctx) {
        // Cleared before disconnecting, which itself changes the state and would call back into an
        // object being destroyed.
        pa_context_set_state_callback(ctx, nullptr, nullptr);
        pa_context_disconnect(ctx);
        pa_context_unref(ctx);
    }
    // Stopping joins the loop's thread, which needs the lock to finish, so it must be released
    // first. The loop is freed last, once nothing runs on it.
    pa_threaded_mainloop_unlock(mainloop);
    pa_threaded_mainloop_stop(mainloop);
    pa_threaded_mainloop_free(mainloop);
}

// Keeps the main loop's pointer, so the connection must outlive the lock.
PulseConnection::Lock::Lock(PulseConnection& connection) : mainloop(connection.mainloop) {
    pa_threaded_mainloop_lock(mainloop);
}

PulseConnection::Lock::~Lock() {
    pa_threaded_mainloop_unlock(mainloop);
}

bool PulseConnection::broken() const {
    const pa_context_state_t state = pa_context_get_state(ctx);
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

bool PulseConnection::waitUntil(const std::function<bool()>& done, Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    // Past the deadline the condition is still tested once, so a result that is already there
    // counts.
    if (left.count() <= 0) {
        return done();
    }
    // A timer of the main loop's own wakes the wait at the deadline.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop);
    struct timeval when;
    // The deadline is on the steady clock but the timer takes wall-clock time, so the time left is
    // added to the current time of day.
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(left.count()));
    // One flag serves all waits on this connection, so a timeout of an earlier wait must be
    // cleared.
    deadlinePassed = false;
    pa_time_event* timer = api->time_new(api, &when, &onDeadline, this);
    bool result = false;
    for (;;) {
        // Tested before the failure and deadline checks, so a condition that comes true just at
        // the deadline still succeeds.
        if (done()) {
            result = true;
            break;
        }
        if (broken() || deadlinePassed || Clock::now() >= deadline) {
            break;
        }
        // Gives up the lock while asleep and holds it again on return. Any wake() ends the sleep,
        // whatever it was for, hence the loop.
        pa_threaded_mainloop_wait(mainloop);
    }
    if (timer) {
        // Without this, the timer could fire during a later wait and end it too soon.
        api->time_free(timer);
    }
    return result;
}

void PulseConnection::onDeadline(pa_mainloop_api* /*api*/, pa_time_event* /*event*/,
                                 const struct timeval* /*when*/, void* userData) {
    auto& connection = *static_cast<PulseConnection*>(userData);
    connection.deadlinePassed = true;
    connection.wake();
}

void PulseConnection::wake() {
    // Zero means the callback does not block until the waiter has taken note.
    pa_threaded_mainloop_signal(mainloop, 0);
}

// Accepts null because libpulse returns that for a request it could not issue, so callers can pass
// the call's result straight in.
bool PulseConnection::finish(pa_operation* operation, Clock::time_point deadline) {
    if (!operation) {
        return false;
    }
    const bool finished =
        waitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; },
                  deadline);
    if (!finished) {
        pa_operation_cancel(operation);
    }
    // The wait ends on any state but running, so a cancelled operation also gets here and gives
    // false.
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

std::string PulseConnection::lastError() const {
    return pa_strerror(pa_context_errno(ctx));
}

// ---- devices -----------------------------------------------------------------

namespace {

// Lives on the stack of queryPulseDevices. That works because finish() cancels unanswered
// operations, so no callback uses it after the return.
struct DeviceQuery {
    PulseConnection* connection;
    PulseDevices* devices;
};

void onServerInfo(pa_context* /*context*/, const pa_server_info* info, void* userData) {
    auto& query = *static_cast<DeviceQuery*>(userData);
    // Null on failure; the default names then stay empty.
    if (info) {
        query.devices->defaultSink = info->default_sink_name ? info->default_sink_name : "";
        query.devices->defaultSource = info->default_source_name ? info->default_source_name : "";
    }
    query.connection->wake();
}

// Appends to lines and names together, so that one index means the same device in both. The shown
// name falls back from the description to the server's name.
void add(PulseDevices& devices, const char* name, const char* description, int in, int out) {
    DeviceLine line;
    line.name = description ? description : (name ? name : "");
    line.inChannels = in;
    line.outChannels = out;
    devices.lines.push_back(line);
    devices.names.emplace_back(name ? name : "");
}

void onSinkInfo(pa_context* /*context*/, const pa_sink_info* info, int /*eol*/, void* userData) {
    auto& query = *static_cast<DeviceQuery*>(userData);
    // Called once for each sink, then with null info at the end of the list or on an error; only
    // that last call wakes the waiter.
    if (info) {
        add(*query.devices, info->name, info->description, 0, info->sample_spec.channels);
    } else {
        query.connection->wake();
    }
}

void onSourceInfo(pa_context* /*context*/, const pa_source_info* info, int /*eol*/,
                  void* userData) {
    auto& query = *static_cast<DeviceQuery*>(userData);
    if (info) {
        add(*query.devices, info->name, info->description, info->sample_spec.channels, 0);
    } else {
        query.connection->wake();
    }
}

} // namespace

// Searches one part of the list but returns an index into all of it: with 2 sinks and 3 sources,
// sources are sought at 2 to 4 and sinks at 0 and 1.
int PulseDevices::find(const std::string& name, bool source) const {
    const std::size_t from = source ? sinkCount : 0;
    const std::size_t to = source ? names.size() : sinkCount;
    for (std::size_t i = from; i < to; ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool queryPulseDevices(PulseConnection& connection, PulseConnection::Clock::time_point deadline,
                       PulseDevices& devices) {
    // Drops earlier results, since the callbacks only append. After a failure the list may be
    // partly filled.
    devices = PulseDevices{};
    DeviceQuery query{&connection, &devices};
    pa_context* ctx = connection.context();
    // One after the other, so that the sinks come before the sources.
    if (!connection.finish(pa_context_get_server_info(ctx, &onServerInfo, &query), deadline) ||
        !connection.finish(pa_context_get_sink_info_list(ctx, &onSinkInfo, &query), deadline)) {
        return false;
    }
    // Taken between the two lists, while names holds only sinks; find() relies on this boundary.
    devices.sinkCount = devices.names.size();
    if (!connection.finish(pa_context_get_source_info_list(ctx, &onSourceInfo, &query), deadline)) {
        return false;
    }
    const int sink = devices.find(devices.defaultSink, false);
    if (sink >= 0) {
        devices.lines[static_cast<std::size_t>(sink)].defaultOutput = true;
    }
    return true;
}

} // namespace of::internal

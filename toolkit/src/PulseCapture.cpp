/*
 * Records from the sound server's default source and delivers fixed-size float buffers to an
 * AudioClient. openPulseCapture connects, queries the devices and opens a corked stream, which
 * start() then uncorks. From there the main loop's thread runs the callbacks: onRead drains the
 * stream into take(), which calls the client for each full buffer, and onState reports a lost
 * stream. The connection's lock guards the state both threads share. Closing detaches the
 * callbacks under the lock, then destroys the connection outside it.
 */
#include "PulseCapture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "CaptureRecovery.h"

namespace of::internal {

namespace {

// The heading of the device list, as it read when RtAudio listed them.
constexpr const char* kBackendName = "Pulse";

// Owns its connection and stream. open() comes once, before start(); after close() the object
// cannot be started again. Since closing joins the main loop's thread, neither close() nor the
// destructor may run inside a callback on that thread.
class PulseCapture final : public AudioDevice {
public:
    PulseCapture(std::unique_ptr<PulseConnection> connection, AudioClient& client)
        : connection(std::move(connection)), client(client) {}
    ~PulseCapture() override { close(true); }

    // With the connection's lock held.
    void open(const StreamSettings& settings, const PulseDevices& devices,
              PulseConnection::Clock::time_point deadline) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(settings.sampleRate),
                                  static_cast<uint8_t>(settings.inChannels)};
        // The channel count is checked as the original int because the cast above narrows it: 257
        // would become 1 and pass as a valid spec.
        if (settings.inChannels <= 0 || settings.inChannels > static_cast<int>(PA_CHANNELS_MAX) ||
            settings.bufferFrames <= 0 || !pa_sample_spec_valid(&spec)) {
            throw std::runtime_error("the sound server cannot record with these settings");
        }
        bufferFrames = settings.bufferFrames;
        // Holds one interleaved client buffer: 256 frames of 2 channels make 512 floats, so the
        // fragment size below comes to 2048 bytes.
        buffer.assign(static_cast<std::size_t>(settings.bufferFrames) *
                          static_cast<std::size_t>(settings.inChannels),
                      0.0f);
        stream = pa_stream_new(connection->context(), "Microphone", &spec, nullptr);
        if (!stream) {
            throw std::runtime_error(connection->lastError());
        }
        // Set before connecting, so that no state change is missed; onState is what wakes the wait
        // below.
        pa_stream_set_state_callback(stream, &onState, this);
        pa_stream_set_read_callback(stream, &onRead, this);
        // One fragment a buffer: left to the server, a fragment can last a
        // second, and the loudness would lag behind the voice.
        pa_buffer_attr attributes;
        // All bits set means "server's default" for each field, leaving only fragsize to be chosen
        // here.
        std::memset(&attributes, 0xff, sizeof attributes);
        attributes.fragsize = static_cast<uint32_t>(buffer.size() * sizeof(float));
        // Starting corked holds back recording until start() uncorks the stream.
        const auto flags =
            static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
        if (pa_stream_connect_record(stream, devices.defaultSource.c_str(), &attributes, flags) <
            0) {
            throw std::runtime_error(connection->lastError());
        }
        pa_stream* s = stream;
        // A failed stream also ends the wait, so a refusal is reported at once rather than at the
        // deadline.
        connection->waitUntil([s] { return pa_stream_get_state(s) != PA_STREAM_CREATING; },
                              deadline);
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state != PA_STREAM_READY) {
            // Still creating means the wait ran out; any other state here is a failure for which
            // the context holds the error.
            throw std::runtime_error(state == PA_STREAM_CREATING
                                         ? "the sound server did not open the input in time"
                                         : connection->lastError());
        }
        // The server's answer is preferred to the requested name, because listDevices() later
        // marks the source by it.
        const char* opened = pa_stream_get_device_name(stream);
        source = opened ? opened : devices.defaultSource;
        const int line = devices.find(source, true);
        deviceId = line >= 0 ? line : 0;
    }

    // False means the device is closed: either it already was, or the stream was not ready or
    // refused the uncork request and is closed here. True means only that the request was sent.
    bool start(bool /*quiet*/) override {
        if (!connection) {
            return false;
        }
        {
            PulseConnection::Lock lock(*connection);
            if (pa_stream_get_state(stream) == PA_STREAM_READY) {
                // Not waited for: a hung server must not stall the caller.
                if (pa_operation* uncork = pa_stream_cork(stream, 0, nullptr, nullptr)) {
                    // Drops our reference only; the request itself still goes ahead.
                    pa_operation_unref(uncork);
                    running = true;
                    return true;
                }
            }
        }
        // Reached with the lock released, as close() needs when it stops the main loop.
        close(true);
        return false;
    }

    // Later calls find no connection and return, so the destructor may follow an explicit close.
    void close(bool /*quiet*/) override {
        if (!connection) {
            return;
        }
        {
            PulseConnection::Lock lock(*connection);
            running = false;
            if (stream) {
                // No callback of this stream runs while we hold the lock, and
                // none comes once they are cleared.
                pa_stream_set_state_callback(stream, nullptr, nullptr);
                pa_stream_set_read_callback(stream, nullptr, nullptr);
                pa_stream_disconnect(stream);
                pa_stream_unref(stream);
                stream = nullptr;
            }
        }
        // Outside the lock's scope, because the connection's destructor joins a thread that may
        // need the lock to finish, and because Lock must unlock the main loop before it is freed.
        connection.reset();
    }

    // Closing never waits on the server here.
    void detach() override { close(true); }

    // Asks over a fresh connection of its own, so it also works once this one is closed.
    void listDevices(std::ostream& out) override { listPulseDevices(out, source); }

private:
    // Main loop thread, lock held.
    static void onState(pa_stream* s, void* userData) {
        auto& self = *static_cast<PulseCapture*>(userData);
        const pa_stream_state_t state = pa_stream_get_state(s);
        // A server that dies fails its streams, whatever killed it.
        if (self.running && (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)) {
            // Cleared first, so that a loss is reported at most once per start. Failures before
            // start() are not reported here; open() sees them through the wake below.
            self.running = false;
            self.client.recovery().deviceGone();
        }
        self.connection->wake();
    }

    // Main loop thread, lock held.
    static void onRead(pa_stream* s, std::size_t /*bytes*/, void* userData) {
        auto& self = *static_cast<PulseCapture*>(userData);
        const void* data = nullptr;
        std::size_t bytes = 0;
        // Drains everything queued. Zero bytes means the queue is empty and there is nothing to
        // drop; a hole has a null pointer but a nonzero size, and must be dropped like data.
        while (pa_stream_peek(s, &data, &bytes) == 0 && bytes > 0) {
            // Fragments that arrive while not running are discarded, but still dropped from the
            // queue.
            if (self.running) {
                self.take(static_cast<const char*>(data), bytes);
            }
            pa_stream_drop(s);
        }
    }

    // Gathers what the server delivers into whole buffers; a hole (no data)
    // counts as silence.
    void take(const char* data, std::size_t bytes) {
        // Counts in bytes, so fragments need not match the buffer. With a 2048-byte buffer, a
        // fragment of 3000 bytes makes one client call and leaves 952 bytes, which the next 1096
        // complete.
        char* const whole = reinterpret_cast<char*>(buffer.data());
        const std::size_t wholeBytes = buffer.size() * sizeof(float);
        while (bytes > 0) {
            const std::size_t n = std::min(bytes, wholeBytes - filledBytes);
            if (data) {
                std::memcpy(whole + filledBytes, data, n);
                data += n;
            } else {
                std::memset(whole + filledBytes, 0, n);
            }
            filledBytes += n;
            bytes -= n;
            if (filledBytes == wholeBytes) {
                filledBytes = 0;
                // Runs on the main loop's thread with the lock held, so slow work in the client
                // delays start() and close(). The null stands for the absent output.
                client.processBuffers(buffer.data(), nullptr, bufferFrames);
            }
        }
    }

    std::unique_ptr<PulseConnection> connection; // null once closed
    // Null until open() creates it and again after close(); holds one reference.
    pa_stream* stream = nullptr;
    std::string source; // the server's name of the source it records from
    // Not owned; it must outlive this device.
    AudioClient& client;
    // The main loop's thread uses these with the lock held.
    bool running = false;
    std::vector<float> buffer;
    // Bytes of buffer already gathered; less than its full size between calls to take().
    std::size_t filledBytes = 0;
};

} // namespace

std::unique_ptr<AudioDevice> openPulseCapture(const StreamSettings& settings, AudioClient& client,
                                              PulseConnection::Clock::time_point deadline) {
    std::string error;
    std::unique_ptr<PulseConnection> connection = PulseConnection::connect(deadline, error);
    if (!connection) {
        throw std::runtime_error(error);
    }
    // Taken before the move below; the connection object stays at the same address when its owner
    // changes.
    PulseConnection& server = *connection;
    auto capture = std::make_unique<PulseCapture>(std::move(connection), client);
    // Declared after capture so that it is destroyed first. When a step below throws, the lock is
    // released before capture closes and frees the main loop.
    PulseConnection::Lock lock(server);
    PulseDevices devices;
    if (!queryPulseDevices(server, deadline, devices)) {
        throw std::runtime_error("the sound server did not list its devices in time");
    }
    if (devices.defaultSource.empty()) {
        throw std::runtime_error("the sound server has no default input");
    }
    capture->open(settings, devices, deadline);
    return capture;
}

bool listPulseDevices(std::ostream& out, const std::string& input) {
    const auto deadline = PulseConnection::answerDeadline();
    std::string error;
    std::unique_ptr<PulseConnection> connection = PulseConnection::connect(deadline, error);
    if (!connection) {
        return false;
    }
    PulseDevices devices;
    {
        // Needed only for the query; the results are copies, so marking and printing go on without
        // the lock.
        PulseConnection::Lock lock(*connection);
        if (!queryPulseDevices(*connection, deadline, devices)) {
            return false;
        }
    }
    // A name that is not among the sources gives -1, and the list is printed with no input marked.
    const int line = devices.find(input.empty() ? devices.defaultSource : input, true);
    if (line >= 0) {
        devices.lines[static_cast<std::size_t>(line)].defaultInput = true;
    }
    printDeviceList(out, kBackendName, devices.lines);
    return true;
}

} // namespace of::internal

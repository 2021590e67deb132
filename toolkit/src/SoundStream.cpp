#include "ofSoundStream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "AudioDevice.h"
#include "CaptureRecovery.h"
#include "PulseCapture.h"
#include "RtAudioDevice.h"
#include "SoundServerCheck.h"
#include "SoundStreamPoll.h"
#include "ofBaseApp.h"
#include "ofLog.h"

using of::internal::AudioClient;
using of::internal::AudioDevice;
using of::internal::CaptureRecovery;
using of::internal::PulseConnection;
using of::internal::RtAudioApi;
using of::internal::SoundServerState;
using of::internal::StreamSettings;

namespace {

enum class Backend { PulseCapture, RtAudioPulse, RtAudioAlsa };

// Seconds that close gives a device to close, or a try to open one to end,
// before it leaves them to end by themselves; a healthy one takes
// milliseconds, one on a frozen server would take the server's deadline.
constexpr double kCloseWaitSeconds = 0.5;

// A microphone records from the sound server's own default source when a
// server answers, else from plain ALSA. RtAudio's PulseAudio api matches
// devices by description, which can take the speakers' monitor for the
// microphone, so it serves only streams with outputs. Never JACK: asking it
// for devices may try to start a server.
std::vector<Backend> candidateBackends(const StreamSettings& settings) {
    std::vector<Backend> backends;
    if (settings.outChannels == 0) {
        backends.push_back(Backend::PulseCapture);
    } else if (of::internal::rtAudioHasApi(RtAudioApi::Pulse)) {
        backends.push_back(Backend::RtAudioPulse);
    }
    if (of::internal::rtAudioHasApi(RtAudioApi::Alsa)) {
        backends.push_back(Backend::RtAudioAlsa);
    }
    return backends;
}

std::string backendName(Backend backend) {
    return backend == Backend::RtAudioAlsa ? of::internal::rtAudioApiName(RtAudioApi::Alsa)
                                           : std::string("Pulse");
}

// Opens a stream that is not started yet. Throws on failure.
std::unique_ptr<AudioDevice> openDevice(Backend backend, const StreamSettings& settings,
                                        AudioClient& client, bool quiet) {
    switch (backend) {
    case Backend::PulseCapture:
        return of::internal::openPulseCapture(settings, client, PulseConnection::answerDeadline());
    case Backend::RtAudioPulse:
        return of::internal::openRtAudioDevice(RtAudioApi::Pulse, settings, client, quiet);
    case Backend::RtAudioAlsa:
        break;
    }
    return of::internal::openRtAudioDevice(RtAudioApi::Alsa, settings, client, quiet);
}

// A quiet try to open a lost stream again. It runs on a thread of its own so
// that a slow or hung sound server never stalls a frame, and it is never
// joined: close() waits a moment for it and otherwise leaves it to close what
// it opened by itself.
struct ReopenAttempt {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;
    bool abandoned = false;
    std::unique_ptr<AudioDevice> result; // null when the try failed
};

// Only the backend the lost stream ran on: a PulseAudio stream waits for a
// PulseAudio server, and ALSA prints to standard error at every failed try.
void runReopenAttempt(const std::shared_ptr<ReopenAttempt>& attempt, Backend backend,
                      StreamSettings settings, AudioClient* client) {
    std::unique_ptr<AudioDevice> opened;
    try {
        opened = openDevice(backend, settings, *client, true);
    } catch (const std::exception&) {
        opened.reset();
    }
    std::unique_lock<std::mutex> lock(attempt->mutex);
    if (attempt->abandoned) {
        lock.unlock();
        // Never started, so no callback ever reached the client.
        if (opened) {
            opened->close(true);
        }
        return;
    }
    attempt->result = std::move(opened);
    attempt->finished = true;
    attempt->finishedChanged.notify_all();
}

// Closes a device on a thread of its own once it is cut off from its client,
// and waits for that at most waitSeconds: a device whose read is stuck on a
// frozen sound server is left to close whenever it comes loose.
void closeWithoutHanging(std::unique_ptr<AudioDevice> device, bool quiet, double waitSeconds) {
    struct Closing {
        std::mutex mutex;
        std::condition_variable doneChanged;
        bool done = false;
    };
    device->detach();
    auto closing = std::make_shared<Closing>();
    // Owned by the thread once it runs, by us if it never does.
    AudioDevice* const released = device.release();
    try {
        std::thread([closing, quiet, released] {
            std::unique_ptr<AudioDevice> owned(released);
            owned->close(quiet);
            owned.reset();
            std::lock_guard<std::mutex> lock(closing->mutex);
            closing->done = true;
            closing->doneChanged.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        std::unique_ptr<AudioDevice> owned(released);
        owned->close(quiet);
        return;
    }
    std::unique_lock<std::mutex> lock(closing->mutex);
    closing->doneChanged.wait_for(lock, std::chrono::duration<double>(waitSeconds),
                                  [&] { return closing->done; });
}

// A stream that the frame loop polls. Main thread only.
class PolledStream {
public:
    virtual void poll(CaptureRecovery::Clock::time_point now) = 0;

protected:
    ~PolledStream() = default;
};

std::vector<PolledStream*>& polledStreams() {
    // Leaked: a stream may be destroyed by the exit processing, after static
    // destructors could have run.
    static auto* streams = new std::vector<PolledStream*>;
    return *streams;
}

} // namespace

struct ofSoundStream::Impl : PolledStream, AudioClient {
    std::unique_ptr<AudioDevice> device; // set only while a stream is open
    ofBaseSoundInput* input = nullptr;
    ofBaseSoundOutput* output = nullptr;
    StreamSettings settings;
    Backend backend = Backend::PulseCapture; // of the stream opened last
    int deviceId = 0;
    // Audio thread while a stream runs, main thread while it is lost.
    unsigned long long tickCount = 0;
    CaptureRecovery captureRecovery;
    std::shared_ptr<ReopenAttempt> reopening; // a try in progress
    std::vector<float> silence;

    void processBuffers(float* inputBuffer, float* outputBuffer, int frames) override;
    CaptureRecovery& recovery() override { return captureRecovery; }
    void poll(CaptureRecovery::Clock::time_point now) override;
    void closeFailedStream(CaptureRecovery::Clock::time_point now, bool stalled);
    void feedSilence(int buffers);
    void startReopen();
    void finishReopen();
    void adopt(std::unique_ptr<AudioDevice> opened);
    void abandonReopen();
};

void ofSoundStream::Impl::processBuffers(float* inputBuffer, float* outputBuffer, int frames) {
    captureRecovery.bufferDelivered(of::internal::DeviceClock::now());
    const unsigned long long tick = tickCount++;
    if (inputBuffer && input) {
        input->audioIn(inputBuffer, frames, settings.inChannels, deviceId, tick);
    }
    if (outputBuffer && output) {
        output->audioOut(outputBuffer, frames, settings.outChannels, deviceId, tick);
    }
}

void ofSoundStream::Impl::poll(CaptureRecovery::Clock::time_point now) {
    if (device) {
        if (captureRecovery.streamFailed()) {
            closeFailedStream(now, false);
        } else if (captureRecovery.streamStalled(of::internal::DeviceClock::now())) {
            // A frozen server keeps the stream open and silent, reporting
            // nothing: the same loss, told by the missing buffers alone.
            closeFailedStream(now, true);
        }
    }
    if (!captureRecovery.isLost()) {
        return;
    }
    if (reopening) {
        finishReopen();
        if (!captureRecovery.isLost()) {
            return;
        }
    }
    feedSilence(captureRecovery.takeSilentBuffers(now));
    if (!reopening && captureRecovery.takeRetry(now)) {
        startReopen();
    }
}

void ofSoundStream::Impl::closeFailedStream(CaptureRecovery::Clock::time_point now, bool stalled) {
    if (stalled) {
        // Its read may be stuck on the frozen server.
        closeWithoutHanging(std::move(device), true, 0);
    } else {
        device->close(true);
        device.reset();
    }
    captureRecovery.streamClosed(now);
    const char* what = input ? "microphone" : "audio device";
    if (stalled) {
        ofLog(OF_LOG_WARNING) << "ofSoundStream: the " << what
                              << " stopped delivering; silent until it can be opened again";
    } else {
        ofLog(OF_LOG_WARNING) << "ofSoundStream: lost the " << what
                              << "; silent until it can be opened again";
    }
}

// Stands in for the buffers a lost device no longer delivers, so that what
// the listener derives from them fades as in silence.
void ofSoundStream::Impl::feedSilence(int buffers) {
    if (!input || buffers <= 0) {
        return;
    }
    const std::size_t samples = static_cast<std::size_t>(settings.bufferFrames) *
                                static_cast<std::size_t>(settings.inChannels);
    for (int i = 0; i < buffers; ++i) {
        silence.assign(samples, 0.0f); // the listener may have written into it
        input->audioIn(silence.data(), settings.bufferFrames, settings.inChannels, deviceId,
                       tickCount++);
    }
}

void ofSoundStream::Impl::startReopen() {
    auto attempt = std::make_shared<ReopenAttempt>();
    try {
        std::thread(runReopenAttempt, attempt, backend, settings, static_cast<AudioClient*>(this))
            .detach();
    } catch (const std::system_error&) {
        return; // no thread now; the next retry tries again
    }
    reopening = std::move(attempt);
}

void ofSoundStream::Impl::finishReopen() {
    std::unique_ptr<AudioDevice> opened;
    {
        std::lock_guard<std::mutex> lock(reopening->mutex);
        if (!reopening->finished) {
            return;
        }
        opened = std::move(reopening->result);
    }
    reopening.reset();
    if (opened) {
        adopt(std::move(opened));
    }
}

void ofSoundStream::Impl::adopt(std::unique_ptr<AudioDevice> opened) {
    // The audio thread reads it from its first callback on.
    deviceId = opened->deviceId;
    captureRecovery.streamStarting();
    if (!opened->start(true)) {
        return; // still lost; the next retry tries again
    }
    device = std::move(opened);
    captureRecovery.streamReopened();
    ofLog(OF_LOG_NOTICE) << "ofSoundStream: the " << (input ? "microphone" : "audio device")
                         << " is back";
}

void ofSoundStream::Impl::abandonReopen() {
    if (!reopening) {
        return;
    }
    const std::shared_ptr<ReopenAttempt> attempt = std::move(reopening);
    std::unique_ptr<AudioDevice> opened;
    {
        std::unique_lock<std::mutex> lock(attempt->mutex);
        // A try takes milliseconds; one stuck on a hung server must not hang
        // the caller, e.g. the exit.
        if (!attempt->finishedChanged.wait_for(lock,
                                               std::chrono::duration<double>(kCloseWaitSeconds),
                                               [&] { return attempt->finished; })) {
            attempt->abandoned = true;
            return;
        }
        opened = std::move(attempt->result);
    }
    if (opened) {
        opened->close(true);
    }
}

void of::internal::pollSoundStreams() {
    const auto now = CaptureRecovery::Clock::now();
    for (PolledStream* stream : polledStreams()) {
        stream->poll(now);
    }
}

ofSoundStream::ofSoundStream() : impl(std::make_unique<Impl>()) {
    polledStreams().push_back(impl.get());
}

ofSoundStream::~ofSoundStream() {
    close();
    auto& streams = polledStreams();
    streams.erase(std::remove(streams.begin(), streams.end(), impl.get()), streams.end());
}

void ofSoundStream::listDevices() {
    try {
        if (impl->device) {
            impl->device->listDevices(std::cout);
            return;
        }
        // RtAudio's PulseAudio api would list what the server just did not.
        // A server that does not answer is asked nothing, not even through
        // ALSA's default device, which may be the same server via its plugin.
        if (of::internal::soundServerAtStart() != SoundServerState::Hung &&
            (of::internal::listPulseDevices(std::cout) ||
             (of::internal::rtAudioHasApi(RtAudioApi::Alsa) &&
              of::internal::listRtAudioDevices(RtAudioApi::Alsa, std::cout)))) {
            return;
        }
        std::cout << "No audio devices found." << std::endl;
    } catch (const std::exception& e) {
        std::cout.flush();
        ofLog(OF_LOG_ERROR) << "ofSoundStream: could not list the audio devices: " << e.what();
    }
}

bool ofSoundStream::setup(ofBaseApp* app, int outChannels, int inChannels, int sampleRate,
                          int bufferSize, int nBuffers) {
    return setup(app, app, outChannels, inChannels, sampleRate, bufferSize, nBuffers);
}

bool ofSoundStream::setup(ofBaseSoundInput* input, ofBaseSoundOutput* output, int outChannels,
                          int inChannels, int sampleRate, int bufferSize, int nBuffers) {
    close();
    if (inChannels < 0 || outChannels < 0 || inChannels + outChannels == 0 || sampleRate <= 0 ||
        bufferSize < 0 || nBuffers < 0) {
        ofLog(OF_LOG_ERROR) << "ofSoundStream: invalid stream settings";
        return false;
    }
    impl->input = input;
    impl->output = output;
    impl->settings = StreamSettings{inChannels, outChannels, sampleRate, bufferSize, nBuffers};
    // Every backend leads to it: libpulse, and ALSA's default device through
    // its plugin.
    if (of::internal::soundServerAtStart() == SoundServerState::Hung) {
        ofLog(OF_LOG_ERROR) << "ofSoundStream: the sound server does not answer; no audio input, "
                               "running without sound";
        return false;
    }
    for (Backend backend : candidateBackends(impl->settings)) {
        try {
            std::unique_ptr<AudioDevice> opened = openDevice(backend, impl->settings, *impl, false);
            impl->deviceId = opened->deviceId;
            impl->settings.bufferFrames = opened->bufferFrames;
            impl->tickCount = 0;
            impl->captureRecovery.reset(opened->bufferFrames > 0
                                            ? static_cast<double>(sampleRate) / opened->bufferFrames
                                            : 0);
            impl->captureRecovery.streamStarting();
            if (opened->start(false)) {
                impl->device = std::move(opened);
                impl->backend = backend;
                return true;
            }
            ofLog(OF_LOG_ERROR) << "ofSoundStream: the stream did not start with "
                                << backendName(backend);
        } catch (const std::exception& e) {
            ofLog(OF_LOG_ERROR) << "ofSoundStream: could not open the default input device with "
                                << backendName(backend) << ": " << e.what();
        }
    }
    ofLog(OF_LOG_ERROR) << "ofSoundStream: no audio input available; running without sound";
    return false;
}

void ofSoundStream::close() {
    impl->abandonReopen();
    if (impl->device) {
        // No callback reaches the listener once it returns. A device that
        // closes in time is closed for good; one stuck on a frozen server
        // must not hold up the caller, e.g. the exit.
        closeWithoutHanging(std::move(impl->device), false, kCloseWaitSeconds);
    }
    // No silent buffers either from now on.
    impl->captureRecovery.reset(0);
}

bool ofSoundStream::isOpen() const {
    return impl->device != nullptr;
}

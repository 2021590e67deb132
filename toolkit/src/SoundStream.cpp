#include "ofSoundStream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <rtaudio/RtAudio.h>

#include "CaptureRecovery.h"
#include "SoundStreamPoll.h"
#include "ofBaseApp.h"
#include "ofLog.h"

using of::internal::CaptureRecovery;

namespace {

// PulseAudio first, then plain ALSA. Never JACK: asking it for devices may try
// to start a server.
std::vector<RtAudio::Api> candidateApis() {
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    std::vector<RtAudio::Api> apis;
    for (RtAudio::Api api : {RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA}) {
        if (std::find(compiled.begin(), compiled.end(), api) != compiled.end()) {
            apis.push_back(api);
        }
    }
    return apis;
}

std::string apiName(RtAudio::Api api) {
    return RtAudio::getApiDisplayName(api);
}

// The recovery of the stream whose callback runs on this thread. RtAudio's
// error callback carries no user data; errors reported on an audio thread are
// failed device reads of its stream, far too many to log.
thread_local CaptureRecovery* recoveryOnThisThread = nullptr;

// Set while the toolkit closes a failed stream or tries to open one again:
// errors there are expected and stay out of the log.
thread_local bool quietErrors = false;

class QuietErrors {
public:
    QuietErrors() : before(quietErrors) { quietErrors = true; }
    ~QuietErrors() { quietErrors = before; }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    bool before;
};

// Errors once the stream is open arrive here instead of as exceptions.
void onStreamError(RtAudioError::Type type, const std::string& text) {
    if (recoveryOnThisThread) {
        recoveryOnThisThread->cycleFailed();
        return;
    }
    if (quietErrors) {
        return;
    }
    const bool warning = type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING;
    ofLog(warning ? OF_LOG_WARNING : OF_LOG_ERROR) << "ofSoundStream: " << text;
}

void logUnlessQuiet(const std::string& text) {
    if (!quietErrors) {
        ofLog(OF_LOG_ERROR) << "ofSoundStream: " << text;
    }
}

// In RtAudio 5 stopping or closing a stream that is not running or open
// throws, so check first.
void stopAndClose(RtAudio& audio) {
    try {
        if (audio.isStreamRunning()) {
            audio.stopStream();
        }
    } catch (const std::exception& e) {
        logUnlessQuiet(std::string("could not stop the stream: ") + e.what());
    }
    try {
        if (audio.isStreamOpen()) {
            audio.closeStream();
        }
    } catch (const std::exception& e) {
        logUnlessQuiet(std::string("could not close the stream: ") + e.what());
    }
}

struct StreamSettings {
    int inChannels = 0;
    int outChannels = 0;
    int sampleRate = 0;
    int bufferFrames = 0;
    int nBuffers = 0;
};

// A stream opened but not yet started: no callback has come.
struct OpenedStream {
    std::unique_ptr<RtAudio> audio;
    int deviceId = 0;
    int bufferFrames = 0; // what the device granted
};

// Opens a stream on the default devices of api whose callback gets userData.
// Throws on failure.
OpenedStream openStream(RtAudio::Api api, const StreamSettings& settings, RtAudioCallback callback,
                        void* userData) {
    OpenedStream opened;
    opened.audio = std::make_unique<RtAudio>(api);
    RtAudio& audio = *opened.audio;
    audio.showWarnings(false);
    if (audio.getDeviceCount() == 0) {
        throw std::runtime_error("no audio devices");
    }
    RtAudio::StreamParameters inParams;
    inParams.deviceId = audio.getDefaultInputDevice();
    inParams.nChannels = static_cast<unsigned int>(settings.inChannels);
    RtAudio::StreamParameters outParams;
    outParams.deviceId = audio.getDefaultOutputDevice();
    outParams.nChannels = static_cast<unsigned int>(settings.outChannels);
    RtAudio::StreamOptions options;
    options.numberOfBuffers = static_cast<unsigned int>(settings.nBuffers);
    unsigned int frames = static_cast<unsigned int>(settings.bufferFrames);
    audio.openStream(settings.outChannels > 0 ? &outParams : nullptr,
                     settings.inChannels > 0 ? &inParams : nullptr, RTAUDIO_FLOAT32,
                     static_cast<unsigned int>(settings.sampleRate), &frames, callback, userData,
                     &options, &onStreamError);
    opened.deviceId =
        static_cast<int>(settings.inChannels > 0 ? inParams.deviceId : outParams.deviceId);
    opened.bufferFrames = static_cast<int>(frames);
    return opened;
}

// Starts an opened stream; false (and the stream closed) when it did not.
bool startStream(RtAudio& audio) {
    try {
        audio.startStream();
    } catch (const std::exception& e) {
        logUnlessQuiet(std::string("could not start the stream: ") + e.what());
    }
    // With an error callback set, a failed start reports there instead of
    // throwing.
    if (!audio.isStreamRunning()) {
        stopAndClose(audio);
        return false;
    }
    return true;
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
    OpenedStream result; // empty when every api failed
};

// Only the api the lost stream ran on: a PulseAudio stream waits for a
// PulseAudio server, and ALSA prints to standard error at every failed try.
void runReopenAttempt(const std::shared_ptr<ReopenAttempt>& attempt, RtAudio::Api api,
                      StreamSettings settings, RtAudioCallback callback, void* userData) {
    QuietErrors quiet;
    OpenedStream opened;
    try {
        opened = openStream(api, settings, callback, userData);
    } catch (const std::exception&) {
        opened = OpenedStream{};
    }
    std::unique_lock<std::mutex> lock(attempt->mutex);
    if (attempt->abandoned) {
        lock.unlock();
        // Never started, so its callback (and userData) was never touched.
        if (opened.audio) {
            stopAndClose(*opened.audio);
        }
        return;
    }
    attempt->result = std::move(opened);
    attempt->finished = true;
    attempt->finishedChanged.notify_all();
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

void printDevices(RtAudio& audio, unsigned int count) {
    std::cout << "Audio devices (" << apiName(audio.getCurrentApi()) << "):\n";
    for (unsigned int i = 0; i < count; ++i) {
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
        std::cout << "  [" << i << "] " << info.name << " (in " << info.inputChannels << ", out "
                  << info.outputChannels << ")";
        if (info.isDefaultInput) {
            std::cout << " [default input]";
        }
        if (info.isDefaultOutput) {
            std::cout << " [default output]";
        }
        std::cout << "\n";
    }
    std::cout.flush();
}

} // namespace

struct ofSoundStream::Impl : PolledStream {
    std::unique_ptr<RtAudio> audio; // set only while a stream is open
    ofBaseSoundInput* input = nullptr;
    ofBaseSoundOutput* output = nullptr;
    StreamSettings settings;
    RtAudio::Api api = RtAudio::UNSPECIFIED; // of the stream opened last
    int deviceId = 0;
    // Audio thread while a stream runs, main thread while it is lost.
    unsigned long long tickCount = 0;
    CaptureRecovery recovery;
    std::shared_ptr<ReopenAttempt> reopening; // a try in progress
    std::vector<float> silence;

    void poll(CaptureRecovery::Clock::time_point now) override;
    void closeFailedStream(CaptureRecovery::Clock::time_point now);
    void feedSilence(int buffers);
    void startReopen();
    void finishReopen();
    void adopt(OpenedStream opened);
    void abandonReopen();
    static int callback(void* outputBuffer, void* inputBuffer, unsigned int nFrames,
                        double streamTime, RtAudioStreamStatus status, void* userData);
};

int ofSoundStream::Impl::callback(void* outputBuffer, void* inputBuffer, unsigned int nFrames,
                                  double /*streamTime*/, RtAudioStreamStatus /*status*/,
                                  void* userData) {
    Impl& self = *static_cast<Impl*>(userData);
    recoveryOnThisThread = &self.recovery;
    const bool fresh = self.recovery.cycleStarted();
    if (outputBuffer) {
        // Silence unless the listener writes something.
        std::memset(outputBuffer, 0,
                    sizeof(float) * nFrames * static_cast<unsigned>(self.settings.outChannels));
    }
    if (self.recovery.streamFailed()) {
        // The main thread stops the stream at its next frame; until then
        // a dead device must not spin this thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return 0;
    }
    const unsigned long long tick = self.tickCount++;
    const int frames = static_cast<int>(nFrames);
    if (inputBuffer && self.input && fresh) {
        self.input->audioIn(static_cast<float*>(inputBuffer), frames, self.settings.inChannels,
                            self.deviceId, tick);
    }
    if (outputBuffer && self.output) {
        self.output->audioOut(static_cast<float*>(outputBuffer), frames, self.settings.outChannels,
                              self.deviceId, tick);
    }
    return 0;
}

void ofSoundStream::Impl::poll(CaptureRecovery::Clock::time_point now) {
    if (audio && recovery.streamFailed()) {
        closeFailedStream(now);
    }
    if (!recovery.isLost()) {
        return;
    }
    if (reopening) {
        finishReopen();
        if (!recovery.isLost()) {
            return;
        }
    }
    feedSilence(recovery.takeSilentBuffers(now));
    if (!reopening && recovery.takeRetry(now)) {
        startReopen();
    }
}

void ofSoundStream::Impl::closeFailedStream(CaptureRecovery::Clock::time_point now) {
    {
        QuietErrors quiet;
        stopAndClose(*audio);
    }
    audio.reset();
    recovery.streamClosed(now);
    ofLog(OF_LOG_WARNING) << "ofSoundStream: lost the " << (input ? "microphone" : "audio device")
                          << "; silent until it can be opened again";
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
        std::thread(runReopenAttempt, attempt, api, settings, &Impl::callback, this).detach();
    } catch (const std::system_error&) {
        return; // no thread now; the next retry tries again
    }
    reopening = std::move(attempt);
}

void ofSoundStream::Impl::finishReopen() {
    OpenedStream opened;
    {
        std::lock_guard<std::mutex> lock(reopening->mutex);
        if (!reopening->finished) {
            return;
        }
        opened = std::move(reopening->result);
    }
    reopening.reset();
    if (opened.audio) {
        adopt(std::move(opened));
    }
}

void ofSoundStream::Impl::adopt(OpenedStream opened) {
    // The audio thread reads it from its first callback on.
    deviceId = opened.deviceId;
    {
        QuietErrors quiet;
        if (!startStream(*opened.audio)) {
            return; // still lost; the next retry tries again
        }
    }
    audio = std::move(opened.audio);
    recovery.streamReopened();
    ofLog(OF_LOG_NOTICE) << "ofSoundStream: the " << (input ? "microphone" : "audio device")
                         << " is back";
}

void ofSoundStream::Impl::abandonReopen() {
    if (!reopening) {
        return;
    }
    const std::shared_ptr<ReopenAttempt> attempt = std::move(reopening);
    OpenedStream opened;
    {
        std::unique_lock<std::mutex> lock(attempt->mutex);
        // A try takes milliseconds; one stuck on a hung server must not hang
        // the caller, e.g. the exit.
        if (!attempt->finishedChanged.wait_for(lock, std::chrono::seconds(1),
                                               [&] { return attempt->finished; })) {
            attempt->abandoned = true;
            return;
        }
        opened = std::move(attempt->result);
    }
    if (opened.audio) {
        QuietErrors quiet;
        stopAndClose(*opened.audio);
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
        if (impl->audio) {
            printDevices(*impl->audio, impl->audio->getDeviceCount());
            return;
        }
        for (RtAudio::Api api : candidateApis()) {
            RtAudio audio(api);
            audio.showWarnings(false);
            const unsigned int count = audio.getDeviceCount();
            if (count > 0) {
                printDevices(audio, count);
                return;
            }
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
    for (RtAudio::Api api : candidateApis()) {
        try {
            OpenedStream opened = openStream(api, impl->settings, &Impl::callback, impl.get());
            impl->deviceId = opened.deviceId;
            impl->settings.bufferFrames = opened.bufferFrames;
            impl->tickCount = 0;
            impl->recovery.reset(opened.bufferFrames > 0
                                     ? static_cast<double>(sampleRate) / opened.bufferFrames
                                     : 0);
            if (startStream(*opened.audio)) {
                impl->audio = std::move(opened.audio);
                impl->api = api;
                return true;
            }
            ofLog(OF_LOG_ERROR) << "ofSoundStream: the stream did not start with " << apiName(api);
        } catch (const std::exception& e) {
            ofLog(OF_LOG_ERROR) << "ofSoundStream: could not open the default input device with "
                                << apiName(api) << ": " << e.what();
        }
    }
    ofLog(OF_LOG_ERROR) << "ofSoundStream: no audio input available; running without sound";
    return false;
}

void ofSoundStream::close() {
    impl->abandonReopen();
    if (impl->audio) {
        // Both calls join the audio thread: no callback runs once they return.
        stopAndClose(*impl->audio);
        impl->audio.reset();
    }
    // No silent buffers either from now on.
    impl->recovery.reset(0);
}

bool ofSoundStream::isOpen() const {
    return impl->audio != nullptr;
}

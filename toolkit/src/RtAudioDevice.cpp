#include "RtAudioDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <rtaudio/RtAudio.h>

#include "CaptureRecovery.h"
#include "ofLog.h"

namespace of::internal {

namespace {

RtAudio::Api toRtAudio(RtAudioApi api) {
    return api == RtAudioApi::Pulse ? RtAudio::LINUX_PULSE : RtAudio::LINUX_ALSA;
}

// Set while the toolkit closes a failed stream or tries to open one again:
// errors there are expected and stay out of the log.
thread_local bool quietErrors = false;

class QuietErrors {
public:
    explicit QuietErrors(bool quiet) : before(quietErrors) { quietErrors = quiet || before; }
    ~QuietErrors() { quietErrors = before; }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    bool before;
};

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

std::vector<DeviceLine> deviceLines(RtAudio& audio) {
    std::vector<DeviceLine> lines;
    const unsigned int count = audio.getDeviceCount();
    for (unsigned int i = 0; i < count; ++i) {
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
        lines.push_back(DeviceLine{info.name, static_cast<int>(info.inputChannels),
                                   static_cast<int>(info.outputChannels), info.isDefaultInput,
                                   info.isDefaultOutput});
    }
    return lines;
}

class RtAudioDevice final : public AudioDevice {
public:
    RtAudioDevice(RtAudioApi api, const StreamSettings& settings, AudioClient& client)
        : audio(toRtAudio(api)), client(client), outChannels(settings.outChannels) {
        audio.showWarnings(false);
    }
    ~RtAudioDevice() override { close(true); }

    void open(const StreamSettings& settings) {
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
                         static_cast<unsigned int>(settings.sampleRate), &frames, &callback, this,
                         &options, &onError);
        deviceId =
            static_cast<int>(settings.inChannels > 0 ? inParams.deviceId : outParams.deviceId);
        bufferFrames = static_cast<int>(frames);
    }

    bool start(bool quiet) override {
        QuietErrors quietHere(quiet);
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

    // Both calls join the audio thread: no callback runs once they return.
    // On ALSA they first wait for the read in progress, which a frozen sound
    // server behind ALSA's pulse plugin never ends.
    void close(bool quiet) override {
        QuietErrors quietHere(quiet);
        detach();
        stopAndClose(audio);
    }

    void detach() override {
        std::lock_guard<std::mutex> lock(clientMutex);
        detached = true;
    }

    void listDevices(std::ostream& out) override {
        printDeviceList(out, RtAudio::getApiDisplayName(audio.getCurrentApi()), deviceLines(audio));
    }

private:
    // Errors once the stream is open arrive here instead of as exceptions.
    static void onError(RtAudioError::Type type, const std::string& text) {
        if (RtAudioDevice* self = onThisThread) {
            std::lock_guard<std::mutex> lock(self->clientMutex);
            if (!self->detached) {
                self->client.recovery().cycleFailed();
            }
            return;
        }
        if (quietErrors) {
            return;
        }
        const bool warning = type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING;
        ofLog(warning ? OF_LOG_WARNING : OF_LOG_ERROR) << "ofSoundStream: " << text;
    }

    static int callback(void* outputBuffer, void* inputBuffer, unsigned int nFrames,
                        double /*streamTime*/, RtAudioStreamStatus /*status*/, void* userData) {
        RtAudioDevice& self = *static_cast<RtAudioDevice*>(userData);
        onThisThread = &self;
        if (outputBuffer) {
            // Silence unless the listener writes something.
            std::memset(outputBuffer, 0,
                        sizeof(float) * nFrames * static_cast<unsigned>(self.outChannels));
        }
        {
            // Held through the client's call, so that detach waits for it.
            std::lock_guard<std::mutex> lock(self.clientMutex);
            if (!self.detached) {
                CaptureRecovery& recovery = self.client.recovery();
                // RtAudio reads the device after this call: a read that failed
                // leaves the buffer handed over now stale.
                const bool fresh = recovery.cycleStarted();
                if (!recovery.streamFailed()) {
                    self.client.processBuffers(fresh ? static_cast<float*>(inputBuffer) : nullptr,
                                               static_cast<float*>(outputBuffer),
                                               static_cast<int>(nFrames));
                    return 0;
                }
            }
        }
        // The stream is about to be closed: until then a dead device must not
        // spin this thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return 0;
    }

    RtAudio audio;
    AudioClient& client;
    int outChannels;
    std::mutex clientMutex;
    bool detached = false; // guarded by clientMutex

    // The stream whose callback runs on this thread. RtAudio's error callback
    // carries no user data; errors reported on an audio thread are failed
    // device reads of its stream, far too many to log.
    static thread_local RtAudioDevice* onThisThread;
};

thread_local RtAudioDevice* RtAudioDevice::onThisThread = nullptr;

} // namespace

bool rtAudioHasApi(RtAudioApi api) {
    std::vector<RtAudio::Api> compiled;
    RtAudio::getCompiledApi(compiled);
    return std::find(compiled.begin(), compiled.end(), toRtAudio(api)) != compiled.end();
}

std::string rtAudioApiName(RtAudioApi api) {
    return RtAudio::getApiDisplayName(toRtAudio(api));
}

std::unique_ptr<AudioDevice> openRtAudioDevice(RtAudioApi api, const StreamSettings& settings,
                                               AudioClient& client, bool quiet) {
    QuietErrors quietHere(quiet);
    auto device = std::make_unique<RtAudioDevice>(api, settings, client);
    device->open(settings);
    return device;
}

bool listRtAudioDevices(RtAudioApi api, std::ostream& out) {
    RtAudio audio(toRtAudio(api));
    audio.showWarnings(false);
    const std::vector<DeviceLine> lines = deviceLines(audio);
    if (lines.empty()) {
        return false;
    }
    printDeviceList(out, RtAudio::getApiDisplayName(audio.getCurrentApi()), lines);
    return true;
}

} // namespace of::internal

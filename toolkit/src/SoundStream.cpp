#include "ofSoundStream.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

#include <rtaudio/RtAudio.h>

#include "ofBaseApp.h"
#include "ofLog.h"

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

// Errors once the stream is open arrive here instead of as exceptions, possibly
// on the audio thread.
void logStreamError(RtAudioError::Type type, const std::string& text) {
    const bool warning = type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING;
    ofLog(warning ? OF_LOG_WARNING : OF_LOG_ERROR) << "ofSoundStream: " << text;
}

// In RtAudio 5 stopping or closing a stream that is not running or open
// throws, so check first.
void stopAndClose(RtAudio& audio) {
    try {
        if (audio.isStreamRunning()) {
            audio.stopStream();
        }
    } catch (const std::exception& e) {
        ofLog(OF_LOG_ERROR) << "ofSoundStream: could not stop the stream: " << e.what();
    }
    try {
        if (audio.isStreamOpen()) {
            audio.closeStream();
        }
    } catch (const std::exception& e) {
        ofLog(OF_LOG_ERROR) << "ofSoundStream: could not close the stream: " << e.what();
    }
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

struct ofSoundStream::Impl {
    std::unique_ptr<RtAudio> audio; // set only while a stream is open
    ofBaseSoundInput* input = nullptr;
    ofBaseSoundOutput* output = nullptr;
    int inChannels = 0;
    int outChannels = 0;
    int deviceId = 0;
    unsigned long long tickCount = 0; // touched by the audio thread only while open

    bool openWith(RtAudio::Api api, int sampleRate, int bufferSize, int nBuffers);
    static int callback(void* outputBuffer, void* inputBuffer, unsigned int nFrames,
                        double streamTime, RtAudioStreamStatus status, void* userData);
};

int ofSoundStream::Impl::callback(void* outputBuffer, void* inputBuffer, unsigned int nFrames,
                                  double /*streamTime*/, RtAudioStreamStatus /*status*/,
                                  void* userData) {
    Impl& self = *static_cast<Impl*>(userData);
    const unsigned long long tick = self.tickCount++;
    const int frames = static_cast<int>(nFrames);
    if (inputBuffer && self.input) {
        self.input->audioIn(static_cast<float*>(inputBuffer), frames, self.inChannels,
                            self.deviceId, tick);
    }
    if (outputBuffer) {
        // Silence unless the listener writes something.
        auto* out = static_cast<float*>(outputBuffer);
        std::memset(out, 0, sizeof(float) * nFrames * static_cast<unsigned>(self.outChannels));
        if (self.output) {
            self.output->audioOut(out, frames, self.outChannels, self.deviceId, tick);
        }
    }
    return 0;
}

bool ofSoundStream::Impl::openWith(RtAudio::Api api, int sampleRate, int bufferSize, int nBuffers) {
    std::unique_ptr<RtAudio> candidate;
    try {
        candidate = std::make_unique<RtAudio>(api);
        candidate->showWarnings(false);
        if (candidate->getDeviceCount() == 0) {
            ofLog(OF_LOG_ERROR) << "ofSoundStream: no audio devices with " << apiName(api);
            return false;
        }
        RtAudio::StreamParameters inParams;
        inParams.deviceId = candidate->getDefaultInputDevice();
        inParams.nChannels = static_cast<unsigned int>(inChannels);
        RtAudio::StreamParameters outParams;
        outParams.deviceId = candidate->getDefaultOutputDevice();
        outParams.nChannels = static_cast<unsigned int>(outChannels);
        RtAudio::StreamOptions options;
        options.numberOfBuffers = static_cast<unsigned int>(nBuffers);
        unsigned int frames = static_cast<unsigned int>(bufferSize);

        deviceId = static_cast<int>(inChannels > 0 ? inParams.deviceId : outParams.deviceId);
        tickCount = 0;
        candidate->openStream(outChannels > 0 ? &outParams : nullptr,
                              inChannels > 0 ? &inParams : nullptr, RTAUDIO_FLOAT32,
                              static_cast<unsigned int>(sampleRate), &frames, &Impl::callback, this,
                              &options, &logStreamError);
        candidate->startStream();
        // With an error callback set, a failed start reports there instead of
        // throwing.
        if (!candidate->isStreamRunning()) {
            ofLog(OF_LOG_ERROR) << "ofSoundStream: the stream did not start with " << apiName(api);
            stopAndClose(*candidate);
            return false;
        }
    } catch (const std::exception& e) {
        ofLog(OF_LOG_ERROR) << "ofSoundStream: could not open the default input device with "
                            << apiName(api) << ": " << e.what();
        if (candidate) {
            stopAndClose(*candidate);
        }
        return false;
    }
    audio = std::move(candidate);
    return true;
}

ofSoundStream::ofSoundStream() : impl(std::make_unique<Impl>()) {}

ofSoundStream::~ofSoundStream() {
    close();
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
    impl->inChannels = inChannels;
    impl->outChannels = outChannels;
    for (RtAudio::Api api : candidateApis()) {
        if (impl->openWith(api, sampleRate, bufferSize, nBuffers)) {
            return true;
        }
    }
    ofLog(OF_LOG_ERROR) << "ofSoundStream: no audio input available; running without sound";
    return false;
}

void ofSoundStream::close() {
    if (!impl->audio) {
        return;
    }
    // Both calls join the audio thread: no callback runs once they return.
    stopAndClose(*impl->audio);
    impl->audio.reset();
}

bool ofSoundStream::isOpen() const {
    return impl->audio != nullptr;
}

#pragma once
// Microphone capture over RtAudio. The listener's audioIn runs on the
// stream's own audio thread.

#include <memory>

class ofBaseApp;
class ofBaseSoundInput;
class ofBaseSoundOutput;

class ofSoundStream {
public:
    ofSoundStream();
    /// Closes the stream.
    ~ofSoundStream();
    ofSoundStream(const ofSoundStream&) = delete;
    ofSoundStream& operator=(const ofSoundStream&) = delete;

    /// Prints the audio devices on standard output.
    void listDevices();

    /// Opens the default input device with inChannels channels at sampleRate
    /// Hz and bufferSize frames a buffer, and starts it at once. The app is
    /// the input and the output listener. On failure logs the error and
    /// returns false; no callback ever comes.
    bool setup(ofBaseApp* app, int outChannels, int inChannels, int sampleRate, int bufferSize,
               int nBuffers);
    bool setup(ofBaseSoundInput* input, ofBaseSoundOutput* output, int outChannels, int inChannels,
               int sampleRate, int bufferSize, int nBuffers);

    /// Stops and closes the stream. When it returns no callback is running
    /// and none will come. Must not be called from the audio thread.
    void close();
    bool isOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

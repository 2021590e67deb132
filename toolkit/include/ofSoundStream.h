#pragma once
// Microphone capture: from the default source of a PulseAudio or PipeWire
// sound server, else from plain ALSA. The listener's audioIn runs on the
// stream's own audio thread.
//
// When the device fails while the stream runs (e.g. the sound server goes
// away), or delivers nothing for half a second (e.g. the server froze), one
// warning is logged, the run loop closes the stream, and until it
// opens again the listener's audioIn gets silent buffers on the main thread,
// at the real-time rate. Every few seconds a quiet try opens it again; a
// success is logged.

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

    /// Stops and closes the stream and ends any recovery of a lost one. When
    /// it returns no call reaches the listeners and none will come. Must not
    /// be called from the audio thread.
    void close();
    /// False while a lost stream waits to be opened again.
    bool isOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

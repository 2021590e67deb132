#pragma once
// The application interface that the run loop calls back.

#include <cstdint>
#include <string>

/// Receives microphone buffers on the sound stream's audio thread, or silent
/// ones on the main thread while the stream's device is lost; never on both
/// at once.
class ofBaseSoundInput {
public:
    virtual ~ofBaseSoundInput() = default;
    /// Forwards to the three-argument form.
    virtual void audioIn(float* input, int bufferSize, int nChannels, int deviceID,
                         unsigned long long tickCount) {
        (void)deviceID;
        (void)tickCount;
        audioIn(input, bufferSize, nChannels);
    }
    /// Forwards to audioReceived.
    virtual void audioIn(float* input, int bufferSize, int nChannels) {
        audioReceived(input, bufferSize, nChannels);
    }
    virtual void audioReceived(float*, int, int) {}
};

/// Fills output buffers on the audio thread.
class ofBaseSoundOutput {
public:
    virtual ~ofBaseSoundOutput() = default;
    virtual void audioOut(float* output, int bufferSize, int nChannels, int deviceID,
                          unsigned long long tickCount) {
        (void)deviceID;
        (void)tickCount;
        audioOut(output, bufferSize, nChannels);
    }
    virtual void audioOut(float* output, int bufferSize, int nChannels) {
        audioRequested(output, bufferSize, nChannels);
    }
    virtual void audioRequested(float*, int, int) {}
};

struct ofDragInfo {};
struct ofMessage {
    std::string message;
};

/// The application: every callback runs on the main thread, except the
/// sound callbacks, which run on the audio thread.
class ofBaseApp : public ofBaseSoundInput, public ofBaseSoundOutput {
public:
    ofBaseApp() = default;
    ~ofBaseApp() override = default;

    // Brings the three-argument sound forms into scope next to the five.
    using ofBaseSoundInput::audioIn;
    using ofBaseSoundOutput::audioOut;

    virtual void setup() {}
    virtual void update() {}
    virtual void draw() {}
    virtual void exit() {}

    virtual void windowResized(int, int) {}
    virtual void keyPressed(int) {}
    virtual void keyReleased(int) {}
    virtual void mouseMoved(int, int) {}
    virtual void mouseDragged(int, int, int) {}
    virtual void mousePressed(int, int, int) {}
    virtual void mouseReleased() {}
    virtual void mouseReleased(int, int, int) {}
    virtual void dragEvent(ofDragInfo) {}
    virtual void gotMessage(ofMessage) {}
    virtual void windowEntry(int) {}

    /// The mouse position in window pixels, kept up to date by the toolkit.
    int mouseX = 0;
    int mouseY = 0;
};

#pragma once
// What every audio backend of the sound stream provides: a stream opened on
// a device, started, and closed again, and the list of its devices.

#include <ostream>
#include <string>
#include <vector>

namespace of::internal {

class CaptureRecovery;

struct StreamSettings {
    int inChannels = 0;
    int outChannels = 0;
    int sampleRate = 0;   ///< Hz
    int bufferFrames = 0; ///< frames a buffer
    int nBuffers = 0;
};

/// Receives a stream's buffers on its audio thread.
class AudioClient {
public:
    /// One filled input buffer (or null) and one output buffer to fill (or
    /// null), each of frames frames, interleaved floats.
    virtual void processBuffers(float* input, float* output, int frames) = 0;
    /// Where the audio thread reports failed device reads and a lost device.
    virtual CaptureRecovery& recovery() = 0;

protected:
    ~AudioClient() = default;
};

/// A stream opened on one backend. Opening (each backend's own function)
/// never starts it: no callback comes before start.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Starts the stream; false (and the stream closed) when it did not.
    /// quiet: errors are expected and stay out of the log.
    virtual bool start(bool quiet) = 0;
    /// Stops and closes the stream. When it returns no callback runs and none
    /// will come. Safe to call twice. It waits on the device only where the
    /// backend's own stop does, e.g. RtAudio's ALSA api on a read stuck on a
    /// frozen sound server.
    virtual void close(bool quiet) = 0;
    /// Cuts the stream off from its client at once, without waiting on the
    /// device: when it returns no callback reaches the client and none will.
    /// The stream still needs close, which may then wait. Safe to call twice.
    virtual void detach() = 0;
    /// Prints the devices of this stream's backend, marking the ones it uses.
    virtual void listDevices(std::ostream& out) = 0;

    /// The number of the device the input (or output) comes from, as listed.
    int deviceId = 0;
    /// Frames a buffer, as the device granted them.
    int bufferFrames = 0;
};

/// One line of a device list.
struct DeviceLine {
    std::string name;
    int inChannels = 0;
    int outChannels = 0;
    bool defaultInput = false;
    bool defaultOutput = false;
};

/// The toolkit's device list: a heading naming the backend, then one line a
/// device, numbered from 0.
void printDeviceList(std::ostream& out, const std::string& backend,
                     const std::vector<DeviceLine>& devices);

} // namespace of::internal

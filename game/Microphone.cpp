#include "Quillstack.h"
#include <algorithm>
#include <cmath>

// Runs on the audio thread, once per captured buffer of interleaved stereo
// frames; while the microphone is lost, on the main thread with silent ones.
void Quillstack::audioIn(float* input, int frames, int) {
    std::lock_guard<std::mutex> lock(audioMutex);
    // Never write past the buffer that setup sized; longer buffers are cut.
    int n = std::min<int>(frames, static_cast<int>(monoBuffer.size()));
    if (n <= 0 || input == nullptr)
        return;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        float mono = 0.5f * input[2 * i] + 0.5f * input[2 * i + 1];
        // A broken driver can deliver NaN or infinity; one such sample would
        // poison the loudness for the rest of the run.
        if (!std::isfinite(mono))
            mono = 0;
        monoBuffer[i] = mono;
        sum += static_cast<double>(mono) * mono;
    }
    double rms = std::sqrt(sum / n);
    smoothedVol = static_cast<float>(smoothedVol * 0.93);
    smoothedVol = static_cast<float>(smoothedVol + rms * 0.07);
}

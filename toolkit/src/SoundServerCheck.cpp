#include "SoundServerCheck.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "PulseConnection.h"

namespace of::internal {

namespace {

std::mutex checkMutex;
std::optional<SoundServerState> checkedState; // guarded by checkMutex

} // namespace

SoundServerState soundServerNow(double seconds) {
    const auto deadline = PulseConnection::Clock::now() +
                          std::chrono::duration_cast<PulseConnection::Clock::duration>(
                              std::chrono::duration<double>(seconds));
    std::string error;
    bool noAnswer = false;
    const std::unique_ptr<PulseConnection> connection =
        PulseConnection::connect(deadline, error, &noAnswer);
    if (connection) {
        return SoundServerState::Answers;
    }
    return noAnswer ? SoundServerState::Hung : SoundServerState::Absent;
}

SoundServerState soundServerAtStart() {
    // Held through the check: a second caller waits for the one answer
    // rather than asking the server again.
    std::lock_guard<std::mutex> lock(checkMutex);
    if (!checkedState) {
        checkedState = soundServerNow(PulseConnection::kAnswerSeconds);
    }
    return *checkedState;
}

void forgetSoundServerCheck() {
    std::lock_guard<std::mutex> lock(checkMutex);
    checkedState.reset();
}

} // namespace of::internal

#include "SoundServerCheck.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "PulseConnection.h"

namespace of::internal {

namespace {

std::mutex checkMutex;
std::optional<SoundServerState> checkedState; // guarded by checkMutex

SoundServerState checkSoundServer() {
    std::string error;
    bool noAnswer = false;
    const std::unique_ptr<PulseConnection> connection =
        PulseConnection::connect(PulseConnection::answerDeadline(), error, &noAnswer);
    if (connection) {
        return SoundServerState::Answers;
    }
    return noAnswer ? SoundServerState::Hung : SoundServerState::Absent;
}

} // namespace

SoundServerState soundServerAtStart() {
    // Held through the check: a second caller waits for the one answer
    // rather than asking the server again.
    std::lock_guard<std::mutex> lock(checkMutex);
    if (!checkedState) {
        checkedState = checkSoundServer();
    }
    return *checkedState;
}

void forgetSoundServerCheck() {
    std::lock_guard<std::mutex> lock(checkMutex);
    checkedState.reset();
}

} // namespace of::internal

/*
 * Checks how soundServerAtStart tells a server that answers from one that is absent or hung, and
 * how long each verdict takes. The verdict is kept for the whole process, so the fixture and the
 * loop over absent servers call forgetSoundServerCheck before asking again.
 */
#include "SoundServerCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "PulseConnection.h"
#include "PulseServer.h"

using of::internal::PulseConnection;
using of::internal::soundServerAtStart;
using of::internal::SoundServerState;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each test checks afresh, as a new process would.
class SoundServerCheckTest : public PulseServer {
protected:
    void SetUp() override {
        // Forgotten before the server starts and again after it is gone, so no verdict passes
        // between this test and others in the process.
        of::internal::forgetSoundServerCheck();
        PulseServer::SetUp();
    }
    void TearDown() override {
        PulseServer::TearDown();
        of::internal::forgetSoundServerCheck();
    }
};

TEST_F(SoundServerCheckTest, AServerThatAnswersAnswers) {
    EXPECT_EQ(soundServerAtStart(), SoundServerState::Answers);
}

// Both fail at once in libpulse: nothing there to wait for.
TEST_F(SoundServerCheckTest, NoServerIsAbsentWithoutWaiting) {
    const struct {
        const char* what;
        std::string server;
    } cases[] = {
        {"a socket file that nobody listens on (a killed server)", "unix:" + socket},
        {"no socket at all", "unix:" + folder + "/no-such-socket"},
    };
    // A killed server cannot remove its socket file, which gives the first case its path with no
    // listener. The second path never existed.
    stop();
    for (const auto& c : cases) {
        of::internal::forgetSoundServerCheck();
        // Replaces the address the fixture set; the next test's SetUp sets its own again.
        setenv("PULSE_SERVER", c.server.c_str(), 1);
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(soundServerAtStart(), SoundServerState::Absent) << c.what;
        EXPECT_LT(secondsSince(start), 1.0) << c.what;
    }
}

TEST_F(SoundServerCheckTest, AServerThatTakesTheConnectionButDoesNotAnswerIsHung) {
    freeze();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(soundServerAtStart(), SoundServerState::Hung);
    const double waited = secondsSince(start);
    // The lower bound shows that the whole answer time was granted before the server was called
    // hung, and the upper one that the wait ended soon after.
    EXPECT_GT(waited, PulseConnection::kAnswerSeconds - 0.1);
    EXPECT_LT(waited, PulseConnection::kAnswerSeconds + 1.0);
}

// The one wait: later callers get the first answer at once, even once the
// server answers again.
TEST_F(SoundServerCheckTest, TheFirstAnswerStandsAndComesAtOnce) {
    freeze();
    ASSERT_EQ(soundServerAtStart(), SoundServerState::Hung);
    // The server can answer from here on, so a fresh check could change the verdict. Hung within
    // 0.1 s means the kept one was returned.
    kill(pid, SIGCONT);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(soundServerAtStart(), SoundServerState::Hung);
    EXPECT_LT(secondsSince(start), 0.1);
}

} // namespace

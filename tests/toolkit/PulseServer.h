#pragma once
// A PulseAudio server of the test's own, on a private socket that
// PULSE_SERVER points the process at. Its microphone is a sine source that
// shares its description with the speakers (a null sink) and was made before
// them: what a laptop's built-in audio looks like, and where matching devices
// by description goes wrong.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class PulseServer : public ::testing::Test {
protected:
    static constexpr const char* kDescription = "LaptopAudio";

    void SetUp() override {
        char pattern[] = "/tmp/qstk-pulse-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        std::filesystem::create_directories(folder + "/run");
        std::filesystem::permissions(folder + "/run", std::filesystem::perms::owner_all);
        socket = folder + "/pulse.sock";
        std::ofstream(folder + "/server.pa")
            << "load-module module-native-protocol-unix socket=" << socket << " auth-anonymous=1\n"
            << "load-module module-sine-source source_name=qstk_microphone rate=44100 "
            << "frequency=440 source_properties=device.description=" << kDescription << "\n"
            << "load-module module-null-sink sink_name=qstk_speakers "
            << "sink_properties=device.description=" << kDescription << "\n"
            << "set-default-source qstk_microphone\n"
            << "set-default-sink qstk_speakers\n";
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        start();
    }

    void TearDown() override {
        stop();
        std::filesystem::remove_all(folder);
    }

    /// Starts the server and waits until it answers.
    void start() {
        const std::string script = folder + "/server.pa";
        std::vector<std::string> args = {"pulseaudio",
                                         "-n",
                                         "-F",
                                         script,
                                         "--daemonize=no",
                                         "--exit-idle-time=-1",
                                         "--use-pid-file=no",
                                         "--disable-shm=yes",
                                         "--log-target=file:" + folder + "/server.log"};
        // Its own home and runtime folder, and no display: as root it runs
        // like a user's server and starts no session bus.
        std::vector<std::string> env = {"HOME=" + folder, "XDG_RUNTIME_DIR=" + folder + "/run",
                                        "XDG_CONFIG_HOME=" + folder,
                                        std::string("PATH=") + std::getenv("PATH")};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& var : env) {
            envp.push_back(var.data());
        }
        envp.push_back(nullptr);
        ASSERT_EQ(posix_spawnp(&pid, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()), 0)
            << "pulseaudio is not installed (scripts/install-deps.sh)";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::system("pactl info >/dev/null 2>&1") != 0) {
            ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "pulseaudio did not start: " << log();
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "pulseaudio not ready";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    /// Kills the server as a crash would.
    void stop() {
        if (pid > 0) {
            kill(pid, SIGCONT);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }

    /// Leaves the server running but deaf, as a hung one is.
    void freeze() { kill(pid, SIGSTOP); }

    std::string log() const {
        std::ifstream in(folder + "/server.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string folder;
    std::string socket;
    pid_t pid = -1;
};

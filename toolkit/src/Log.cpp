/*
 * Prints log lines to standard output as a bracketed level name and the message, dropping those
 * below a threshold that starts at notice.
 */
#include "ofLog.h"
#include <cstdio>
#include <mutex>

namespace {
ofLogLevel& threshold() {
    static ofLogLevel level = OF_LOG_NOTICE;
    return level;
}
} // namespace

void ofSetLogLevel(ofLogLevel level) {
    threshold() = level;
}

const char* ofLogLevelName(ofLogLevel level) {
    switch (level) {
    case OF_LOG_VERBOSE:
        return "verbose";
    case OF_LOG_NOTICE:
        return "notice";
    case OF_LOG_WARNING:
        return "warning";
    case OF_LOG_ERROR:
        return "error";
    case OF_LOG_FATAL_ERROR:
        return "fatal error";
    default:
        return "silent";
    }
}

void ofLogLine(ofLogLevel level, const std::string& message) {
    // A message at the silent level is never printed, even when the threshold is silent too.
    if (level < threshold() || level == OF_LOG_SILENT)
        return;
    // The audio thread may log too; keep lines whole.
    static std::mutex lineMutex;
    std::lock_guard<std::mutex> lock(lineMutex);
    std::printf("[%s] %s\n", ofLogLevelName(level), message.c_str());
    // Flushed under the same lock, so each line leaves the buffer before the next is written.
    std::fflush(stdout);
}

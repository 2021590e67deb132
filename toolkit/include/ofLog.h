#pragma once
// Log lines of the form "[" level "] " message, one per line, on standard
// output.

#include <sstream>
#include <string>

enum ofLogLevel {
    OF_LOG_VERBOSE,
    OF_LOG_NOTICE,
    OF_LOG_WARNING,
    OF_LOG_ERROR,
    OF_LOG_FATAL_ERROR,
    OF_LOG_SILENT
};

/// Lines below this level are dropped; notice by default.
void ofSetLogLevel(ofLogLevel level);
/// The text of a level as it appears in the brackets, e.g. "error".
const char* ofLogLevelName(ofLogLevel level);
/// Writes one line now.
void ofLogLine(ofLogLevel level, const std::string& message);

/// Streams a message and writes it as one line when it goes out of scope:
///     ofLog(OF_LOG_ERROR) << "could not load " << path;
class ofLog {
public:
    explicit ofLog(ofLogLevel level = OF_LOG_NOTICE) : level(level) {}
    ofLog(const ofLog&) = delete;
    ofLog& operator=(const ofLog&) = delete;
    ~ofLog() { ofLogLine(level, stream.str()); }

    template <class T> ofLog& operator<<(const T& value) {
        stream << value;
        return *this;
    }

private:
    ofLogLevel level;
    std::ostringstream stream;
};

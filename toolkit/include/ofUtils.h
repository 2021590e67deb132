#pragma once
// Time and paths.

#include <cstdint>
#include <string>

/// Seconds since the toolkit started (restarted by ofRunApp), steady clock.
float ofGetElapsedTimef();
/// Restarts the count of ofGetElapsedTimef.
void ofResetElapsedTimeCounter();
/// System time in milliseconds since the Unix epoch.
uint64_t ofGetSystemTime();
/// System time in whole seconds since the Unix epoch.
unsigned int ofGetUnixTime();

/// "data/" in front of a relative path; an absolute path stays as it is.
std::string ofToDataPath(const std::string& path);

#pragma once
// The media files, relative to the data folder.

#include <string>

extern const std::string soundFiles[7];
extern const std::string flareFiles[5];
extern const std::string fontFile;
extern const std::string swingSoundFile;

#pragma once
// PNG images and screenshots.

#include <string>
#include <vector>

class ofImage {
public:
    /// Loads a PNG (path relative to the data folder) as 8-bit RGBA. On
    /// failure logs one error naming the file and leaves the image empty.
    bool loadImage(const std::string& filename);
    bool isAllocated() const { return !pixels.empty(); }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    /// Row-major RGBA, top row first.
    const std::vector<unsigned char>& getPixels() const { return pixels; }

private:
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

/// Saves the window's viewport as an RGB PNG named by a running counter
/// (0.png, 1.png, ...) into the data folder, from the frame drawn next (so a
/// key handler saves what the player sees). The counter advances on every
/// call; a file that cannot be written is skipped silently.
void ofSaveFrame(bool useViewport = true);

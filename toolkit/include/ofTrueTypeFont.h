#pragma once
// TrueType text over FreeType.
//
// Metrics: a font of N points at 96 dpi has an em of N * 96 / 72 pixels; a
// line feed moves down N * 1.43 pixels; a blank is as wide as "p". Glyphs
// 33..127 are rendered, other characters are skipped.

#include <memory>
#include <string>

class ofTrueTypeFont {
public:
    ofTrueTypeFont();
    ~ofTrueTypeFont();
    ofTrueTypeFont(const ofTrueTypeFont&) = delete;
    ofTrueTypeFont& operator=(const ofTrueTypeFont&) = delete;

    /// Loads the font file (relative to the data folder) at size points.
    /// dpi 0 means 96. On failure logs one error naming the file and stays
    /// unloaded.
    bool loadFont(const std::string& filename, int size, bool antialiased = true,
                  bool fullCharacterSet = false, bool makeContours = false,
                  float simplifyAmount = 0.3f, int dpi = 0);
    bool isLoaded() const;

    /// Draws text with the baseline of its first line at (x, y) pixels, in the
    /// current colour. Unloaded: draws nothing; the first such call of this
    /// font logs an error, and its destruction says how many more came.
    void drawString(const std::string& text, float x, float y);

    /// Pixels a line feed moves down.
    float getLineHeight() const;
    /// Width in pixels of the widest line of text.
    float stringWidth(const std::string& text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

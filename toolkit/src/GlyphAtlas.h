#pragma once
// Rasterises a font's printable ASCII glyphs with FreeType into one alpha
// bitmap held on the CPU, so fonts load without a GL context.

#include <array>
#include <string>
#include <vector>

namespace of::internal {

struct GlyphBox {
    float advance = 0; // pen advance, pixels
    int left = 0;      // bitmap offset from the pen, pixels
    int top = 0;       // bitmap top above the baseline, pixels
    int width = 0;     // bitmap size, pixels
    int height = 0;
    int atlasX = 0; // bitmap position in the atlas, pixels
    int atlasY = 0;
};

struct GlyphAtlas {
    static constexpr int kFirstChar = 33;
    static constexpr int kLastChar = 127;

    std::array<GlyphBox, kLastChar - kFirstChar + 1> glyphs;
    std::vector<unsigned char> alpha; // atlasWidth * atlasHeight, top row first
    int atlasWidth = 0;
    int atlasHeight = 0;

    static bool covers(int c) { return c >= kFirstChar && c <= kLastChar; }
    const GlyphBox& glyph(int c) const { return glyphs[static_cast<std::size_t>(c - kFirstChar)]; }
};

/// Renders the glyphs of the file at sizePoints on a dpi grid (em =
/// sizePoints * dpi / 72 pixels). Returns false if FreeType cannot read the
/// file or size it.
bool buildGlyphAtlas(const std::string& path, int sizePoints, int dpi, bool antialiased,
                     GlyphAtlas& out);

} // namespace of::internal

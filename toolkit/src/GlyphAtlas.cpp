/*
 * Turns a font file into one packed alpha bitmap and a box for each character. buildGlyphAtlas
 * opens FreeType and the face, renderGlyphs rasterises the characters in code order, and pack
 * places the bitmaps in rows and copies them in. Bitmap i belongs to glyphs[i], so both must keep
 * the same order and count.
 */
#include "GlyphAtlas.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <cstdlib>

namespace of::internal {

namespace {
constexpr int kPadding = 1; // pixels between glyphs, so filtering never bleeds

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> alpha;
};

/// Copies FreeType's bitmap as one byte a pixel, top row first.
Bitmap copyBitmap(const FT_Bitmap& source) {
    Bitmap out;
    out.width = static_cast<int>(source.width);
    out.height = static_cast<int>(source.rows);
    out.alpha.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    // Bytes from one row to the next, which may be more than the pixels need; the copy has no such
    // gaps.
    const int pitch = std::abs(source.pitch);
    for (int row = 0; row < out.height; ++row) {
        // A negative pitch stores the bottom row first.
        const int sourceRow = source.pitch >= 0 ? row : out.height - 1 - row;
        const unsigned char* in = source.buffer + static_cast<std::ptrdiff_t>(sourceRow) * pitch;
        unsigned char* dst = out.alpha.data() + static_cast<std::size_t>(row) * out.width;
        for (int col = 0; col < out.width; ++col) {
            // Mono bitmaps hold eight pixels a byte, highest bit first: column 10 is bit 0x20 of
            // byte 1.
            if (source.pixel_mode == FT_PIXEL_MODE_MONO)
                dst[col] = (in[col / 8] & (0x80 >> (col % 8))) ? 255 : 0;
            else
                dst[col] = in[col];
        }
    }
    return out;
}

/// Rows of glyphs left to right, wrapping at the atlas width.
void pack(GlyphAtlas& atlas, const std::vector<Bitmap>& bitmaps) {
    int widest = 1;
    for (const Bitmap& b : bitmaps)
        widest = std::max(widest, b.width + kPadding);
    atlas.atlasWidth = 256;
    // Doubles until twelve of the widest glyphs fit in a row: 31 pixels with padding need 372, so
    // 512. Any glyph therefore fits in a fresh row.
    while (atlas.atlasWidth < widest * 12)
        atlas.atlasWidth *= 2;

    int x = kPadding, y = kPadding, rowHeight = 0;
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        if (x + b.width + kPadding > atlas.atlasWidth) {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        atlas.glyphs[i].atlasX = x;
        atlas.glyphs[i].atlasY = y;
        x += b.width + kPadding;
        rowHeight = std::max(rowHeight, b.height);
    }
    atlas.atlasHeight = y + rowHeight + kPadding;

    // Zero filled, so padding and unused space stay transparent.
    atlas.alpha.assign(static_cast<std::size_t>(atlas.atlasWidth) * atlas.atlasHeight, 0);
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        for (int row = 0; row < b.height; ++row)
            std::copy_n(b.alpha.data() + static_cast<std::size_t>(row) * b.width, b.width,
                        atlas.alpha.data() +
                            static_cast<std::size_t>(atlas.glyphs[i].atlasY + row) *
                                atlas.atlasWidth +
                            atlas.glyphs[i].atlasX);
    }
}

bool renderGlyphs(FT_Face face, int sizePoints, int dpi, bool antialiased, GlyphAtlas& out) {
    // FreeType takes sizes in 1/64 point; a width of 0 means the same as the height.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(sizePoints) * 64,
                         static_cast<FT_UInt>(dpi), static_cast<FT_UInt>(dpi)))
        return false;
    const FT_Int32 flags =
        FT_LOAD_RENDER |
        (antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
    std::vector<Bitmap> bitmaps;
    for (int c = GlyphAtlas::kFirstChar; c <= GlyphAtlas::kLastChar; ++c) {
        GlyphBox& box = out.glyphs[static_cast<std::size_t>(c - GlyphAtlas::kFirstChar)];
        box = GlyphBox{};
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), flags)) {
            // A character that fails to load keeps an empty box and adds an empty bitmap, so later
            // indices still match.
            bitmaps.emplace_back();
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        // The advance comes in 1/64 pixel: 640 is 10 pixels.
        box.advance = static_cast<float>(slot->advance.x) / 64.f;
        box.left = slot->bitmap_left;
        box.top = slot->bitmap_top;
        // Copied now, because the next FT_Load_Char reuses the slot.
        bitmaps.push_back(copyBitmap(slot->bitmap));
        box.width = bitmaps.back().width;
        box.height = bitmaps.back().height;
    }
    pack(out, bitmaps);
    return true;
}
} // namespace

bool buildGlyphAtlas(const std::string& path, int sizePoints, int dpi, bool antialiased,
                     GlyphAtlas& out) {
    if (sizePoints <= 0 || dpi <= 0)
        return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library))
        return false;
    bool ok = false;
    FT_Face face = nullptr;
    // FreeType calls return 0 on success. On failure out is left as it was.
    if (!FT_New_Face(library, path.c_str(), 0, &face)) {
        ok = renderGlyphs(face, sizePoints, dpi, antialiased, out);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}

} // namespace of::internal

/*
 * Builds an alpha atlas of a font's glyphs in memory and draws strings from it as textured
 * triangles with fixed-function OpenGL. loadFont fills the atlas and the metrics; the first
 * drawString with glyphs to show uploads the texture, which stays until the next loadFont or the
 * destructor. The renderer's transform and colour are applied to each vertex before it reaches
 * OpenGL. stringWidth and drawString advance by the same rules, so a change to one needs the same
 * change in the other.
 */
#include "GlyphAtlas.h"
#include "Renderer.h"
#include "ofLog.h"
#include "ofTrueTypeFont.h"
#include "ofUtils.h"
#include <GL/gl.h>
#include <algorithm>
#include <cmath>

using of::internal::GlyphAtlas;
using of::internal::GlyphBox;
using of::internal::Renderer;

namespace {
constexpr int kDefaultDpi = 96;
constexpr float kLineHeightPerPoint = 1.43f; // pixels a line feed moves, per point

// Interleaved layout read directly by OpenGL: drawString passes the addresses of x, u and r with
// the struct's size as stride, so each group must stay contiguous.
struct TextVertex {
    float x, y, u, v;
    unsigned char r, g, b, a;
};
} // namespace

struct ofTrueTypeFont::Impl {
    bool loaded = false;
    GlyphAtlas atlas;
    float lineHeight = 0; // pixels
    float blankAdvance = 0;
    GLuint texture = 0;
    int unloadedDraws = 0; // text calls made without a font; only the first logs

    void releaseTexture() {
        // Without a context the texture name is only forgotten, as GL calls need a current one.
        if (texture != 0 && Renderer::instance().hasContext())
            glDeleteTextures(1, &texture);
        texture = 0;
    }

    /// The atlas goes to the GPU at the first draw, once a context exists.
    void uploadTexture() {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Rows are read as tightly packed bytes; the default alignment of 4 would skew the glyphs
        // at widths not divisible by 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlas.atlasWidth, atlas.atlasHeight, 0, GL_ALPHA,
                     GL_UNSIGNED_BYTE, atlas.alpha.data());
    }

    void appendGlyph(std::vector<TextVertex>& out, const GlyphBox& box, float penX,
                     float baseline) const {
        // An empty box adds no vertices; the caller still advances the pen.
        if (box.width == 0 || box.height == 0)
            return;
        // Whole pixels keep the glyph bitmap sharp.
        const float x0 = std::floor(penX + 0.5f) + static_cast<float>(box.left);
        // y grows downward, so top is subtracted: baseline 100.4 rounds to 100, and a top of 12
        // puts the upper edge at 88.
        const float y0 = std::floor(baseline + 0.5f) - static_cast<float>(box.top);
        const float x1 = x0 + static_cast<float>(box.width);
        const float y1 = y0 + static_cast<float>(box.height);
        const float du = 1.f / static_cast<float>(atlas.atlasWidth);
        const float dv = 1.f / static_cast<float>(atlas.atlasHeight);
        // Atlas pixels become texture coordinates from 0 to 1: in an atlas 256 wide, a box from 64
        // to 80 spans u 0.25 to 0.3125.
        const float u0 = static_cast<float>(box.atlasX) * du;
        const float v0 = static_cast<float>(box.atlasY) * dv;
        const float u1 = static_cast<float>(box.atlasX + box.width) * du;
        const float v1 = static_cast<float>(box.atlasY + box.height) * dv;

        const Renderer& renderer = Renderer::instance();
        const ofColor& c = renderer.color();
        const float local[4][4] = {
            {x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
        TextVertex corner[4];
        for (int i = 0; i < 4; ++i) {
            renderer.transform().apply(local[i][0], local[i][1], corner[i].x, corner[i].y);
            corner[i].u = local[i][2];
            corner[i].v = local[i][3];
            corner[i].r = c.r;
            corner[i].g = c.g;
            corner[i].b = c.b;
            corner[i].a = c.a;
        }
        for (int i : {0, 1, 2, 0, 2, 3})
            out.push_back(corner[i]);
    }
};

ofTrueTypeFont::ofTrueTypeFont() : impl(std::make_unique<Impl>()) {}

ofTrueTypeFont::~ofTrueTypeFont() {
    impl->releaseTexture();
    // The first skipped call was logged when it happened, so 5 such calls report 4 more here.
    if (impl->unloadedDraws > 1)
        ofLog(OF_LOG_WARNING) << "ofTrueTypeFont::drawString: " << impl->unloadedDraws - 1
                              << " more text calls without a font loaded were skipped";
}

bool ofTrueTypeFont::loadFont(const std::string& filename, int size, bool antialiased,
                              bool fullCharacterSet, bool makeContours, float simplifyAmount,
                              int dpi) {
    // Only the printable ASCII glyphs are ever rendered, as bitmaps.
    (void)fullCharacterSet;
    (void)makeContours;
    (void)simplifyAmount;
    // Dropping the texture makes the next draw upload the new atlas. If the build fails, the font
    // stays unloaded, even if it held a usable one before.
    impl->releaseTexture();
    impl->loaded = false;
    if (dpi == 0)
        dpi = kDefaultDpi;
    const std::string path = ofToDataPath(filename);
    if (!of::internal::buildGlyphAtlas(path, size, dpi, antialiased, impl->atlas)) {
        ofLog(OF_LOG_ERROR) << "ofTrueTypeFont: could not load font file \"" << path << "\"";
        return false;
    }
    impl->lineHeight = static_cast<float>(size) * kLineHeightPerPoint;
    // A space advances as far as the letter p.
    impl->blankAdvance = impl->atlas.glyph('p').advance;
    impl->loaded = true;
    return true;
}

bool ofTrueTypeFont::isLoaded() const {
    return impl->loaded;
}

float ofTrueTypeFont::getLineHeight() const {
    return impl->lineHeight;
}

float ofTrueTypeFont::stringWidth(const std::string& text) const {
    if (!impl->loaded)
        return 0;
    // A line feed restarts line while widest keeps the maximum, so the result is the longest line,
    // trailing spaces included.
    float widest = 0, line = 0;
    for (char ch : text) {
        // A plain char may be negative above 127; the cast keeps the code in 0..255.
        const int c = static_cast<unsigned char>(ch);
        if (c == '\n')
            line = 0;
        else if (c == ' ')
            line += impl->blankAdvance;
        else if (GlyphAtlas::covers(c))
            line += impl->atlas.glyph(c).advance;
        widest = std::max(widest, line);
    }
    return widest;
}

void ofTrueTypeFont::drawString(const std::string& text, float x, float y) {
    if (!impl->loaded) {
        // Text is drawn every frame: one line says it, not one a frame.
        if (impl->unloadedDraws++ == 0)
            ofLog(OF_LOG_ERROR) << "ofTrueTypeFont::drawString: no font loaded; the text calls "
                                   "of this font are skipped";
        return;
    }
    Renderer& renderer = Renderer::instance();
    if (!renderer.hasContext())
        return;

    // Shared by all fonts and kept between calls to reuse its memory, so only one thread may draw
    // text at a time.
    static std::vector<TextVertex> vertices;
    vertices.clear();
    float penX = x, baseline = y;
    for (char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            penX = x;
            baseline += impl->lineHeight;
        } else if (c == ' ') {
            penX += impl->blankAdvance;
        } else if (GlyphAtlas::covers(c)) {
            impl->appendGlyph(vertices, impl->atlas.glyph(c), penX, baseline);
            penX += impl->atlas.glyph(c).advance;
        }
    }
    if (vertices.empty())
        return;

    // Shapes drawn before the text stay beneath it.
    renderer.flush();
    if (impl->texture == 0)
        impl->uploadTexture();
    // If blending was already on, the caller's blend function stays in use; otherwise blending is
    // turned off again at the end.
    const GLboolean blendWasOn = glIsEnabled(GL_BLEND);
    if (!blendWasOn) {
        // Glyph edges are alpha: text always blends.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, impl->texture);
    // With an alpha-only texture, modulate keeps the vertex colour and multiplies its alpha by the
    // glyph's.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Only this array is enabled here; the vertex and colour arrays must already be on.
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = sizeof(TextVertex);
    glVertexPointer(2, GL_FLOAT, stride, &vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &vertices[0].u);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &vertices[0].r);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    if (!blendWasOn)
        glDisable(GL_BLEND);
}

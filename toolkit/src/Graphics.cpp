/*
 * Free drawing functions that pass their work to the one shared Renderer. Each shape call builds
 * its corners in local coordinates, maps them through the renderer's current transform and hands
 * over window pixels, so a transform or fill change affects only the shapes drawn after it.
 * Without a context the shape calls add nothing. Circles scale a cached table of unit corners that
 * is rebuilt when the resolution is set. That table and the scratch buffers are statics with no
 * lock, so drawing has to stay on one thread.
 */
#include "Renderer.h"
#include "ofGraphics.h"
#include <algorithm>
#include <cmath>
#include <vector>

using of::internal::Renderer;

namespace {
constexpr int kDefaultCircleResolution = 20;

/// Corners of the unit circle for the current resolution, first on +x, as
/// x, y pairs.
std::vector<float>& unitCircle() {
    static std::vector<float> corners;
    return corners;
}

// Spaces the corners evenly by angle. Resolution 4 gives angles of 0, 90, 180 and 270 degrees, so
// eight floats close to 1,0, 0,1, -1,0 and 0,-1.
void buildUnitCircle(int resolution) {
    std::vector<float>& corners = unitCircle();
    corners.resize(2 * static_cast<std::size_t>(resolution));
    for (int i = 0; i < resolution; ++i) {
        const double angle = 2.0 * 3.14159265358979323846 * i / resolution;
        corners[2 * i] = static_cast<float>(std::cos(angle));
        corners[2 * i + 1] = static_cast<float>(std::sin(angle));
    }
}

/// Transforms local corners to window pixels and draws them filled or
/// outlined, by the current fill style.
void drawPolygon(const float* local, int corners) {
    Renderer& renderer = Renderer::instance();
    if (!renderer.hasContext())
        return;
    // Kept between calls so that its storage is reused; the contents matter only until the
    // renderer call below returns.
    static std::vector<float> screen;
    screen.resize(2 * static_cast<std::size_t>(corners));
    const auto& m = renderer.transform();
    for (int i = 0; i < corners; ++i)
        m.apply(local[2 * i], local[2 * i + 1], screen[2 * i], screen[2 * i + 1]);
    if (renderer.fill())
        renderer.addConvexFill(screen.data(), corners);
    else
        renderer.addOutline(screen.data(), corners, true);
}
} // namespace

void ofBackground(const ofColor& color) {
    Renderer::instance().background(color);
}

void ofBackground(int brightness, int alpha) {
    ofColor color;
    // Clamped before the narrowing cast, which would otherwise wrap: 300 becomes 255 here, not 44.
    color.r = color.g = color.b = static_cast<unsigned char>(std::clamp(brightness, 0, 255));
    color.a = static_cast<unsigned char>(std::clamp(alpha, 0, 255));
    Renderer::instance().background(color);
}

void ofSetColor(int red, int green, int blue) {
    ofSetColor(red, green, blue, 255);
}

void ofSetColor(int red, int green, int blue, int alpha) {
    Renderer::instance().setColor(red, green, blue, alpha);
}

void ofSetColor(int gray) {
    ofSetColor(gray, gray, gray, 255);
}

void ofSetColor(const ofColor& color) {
    ofSetColor(color.r, color.g, color.b, color.a);
}

void ofSetColor(const ofColor& color, int alpha) {
    ofSetColor(color.r, color.g, color.b, alpha);
}

// Reads the number as 0xRRGGBB and ignores higher bits, with alpha fixed at 255: 0xff8000 gives
// 255, 128, 0.
void ofSetHexColor(int hexColor) {
    ofSetColor((hexColor >> 16) & 0xff, (hexColor >> 8) & 0xff, hexColor & 0xff, 255);
}

ofColor ofGetStyleColor() {
    return Renderer::instance().color();
}

void ofFill() {
    Renderer::instance().setFill(true);
}
void ofNoFill() {
    Renderer::instance().setFill(false);
}
bool ofGetFill() {
    return Renderer::instance().fill();
}

void ofEnableAlphaBlending() {
    Renderer::instance().setAlphaBlending(true);
}
void ofDisableAlphaBlending() {
    Renderer::instance().setAlphaBlending(false);
}

void ofSetCircleResolution(int resolution) {
    // Fewer than three corners enclose no area, so smaller, zero or negative requests become a
    // triangle.
    buildUnitCircle(std::max(3, resolution));
}

void ofLine(float x1, float y1, float x2, float y2) {
    Renderer& renderer = Renderer::instance();
    if (!renderer.hasContext())
        return;
    float screen[4];
    renderer.transform().apply(x1, y1, screen[0], screen[1]);
    renderer.transform().apply(x2, y2, screen[2], screen[3]);
    // Passed as an open outline of two corners, so the fill setting has no effect on lines.
    renderer.addOutline(screen, 2, false);
}

void ofRect(float x, float y, float width, float height) {
    // The corners run round the edge in order; swapping two neighbours would make the outline
    // cross itself.
    const float corners[8] = {x, y, x + width, y, x + width, y + height, x, y + height};
    drawPolygon(corners, 4);
}

void ofCircle(float x, float y, float radius) {
    if (!Renderer::instance().hasContext())
        return;
    // Built on first use only, so a resolution chosen before the first circle is kept.
    if (unitCircle().empty())
        buildUnitCircle(kDefaultCircleResolution);
    const std::vector<float>& unit = unitCircle();
    // Separate from the buffer in drawPolygon, which is written while this one is still being
    // read.
    static std::vector<float> corners;
    corners.resize(unit.size());
    for (std::size_t i = 0; i < unit.size(); i += 2) {
        corners[i] = x + radius * unit[i];
        corners[i + 1] = y + radius * unit[i + 1];
    }
    drawPolygon(corners.data(), static_cast<int>(unit.size() / 2));
}

void ofTriangle(float x1, float y1, float x2, float y2, float x3, float y3) {
    const float corners[6] = {x1, y1, x2, y2, x3, y3};
    drawPolygon(corners, 3);
}

void ofPushMatrix() {
    Renderer::instance().pushMatrix();
}
void ofPopMatrix() {
    Renderer::instance().popMatrix();
}
void ofTranslate(float x, float y) {
    Renderer::instance().translate(x, y);
}
void ofRotate(float degrees) {
    Renderer::instance().rotate(degrees);
}

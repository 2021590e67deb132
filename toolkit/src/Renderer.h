#pragma once
// The drawing state behind ofGraphics.h, and the batcher that turns shapes
// into few OpenGL draw calls. Coordinates are window pixels, y down. Main
// thread only.

#include "ofColor.h"
#include <vector>

namespace of::internal {

/// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    void apply(float x, float y, float& outX, float& outY) const {
        outX = a * x + c * y + tx;
        outY = b * x + d * y + ty;
    }
};

struct ColorVertex {
    float x, y;
    unsigned char r, g, b, a;
};

class Renderer {
public:
    /// The one renderer; never destroyed, so exit processing may still draw.
    static Renderer& instance();

    /// The window's GL context is current: sets the pixel projection and the
    /// GL state. Before this call (and after contextLost) drawing is dropped.
    void contextCreated(int width, int height);
    /// The window is gone: no GL call from now on.
    void contextLost();
    bool hasContext() const { return contextReady; }
    void resize(int width, int height);

    /// Channels are clamped to 0..255.
    void setColor(int red, int green, int blue, int alpha);
    const ofColor& color() const { return current; }

    void setFill(bool on) { filled = on; }
    bool fill() const { return filled; }
    void setAlphaBlending(bool on);

    /// Stores the clear colour and clears the window to it.
    void background(const ofColor& color);

    const Transform2D& transform() const { return matrixStack.back(); }
    void pushMatrix();
    void popMatrix();
    void translate(float x, float y);
    void rotate(float degrees);

    /// Shapes in window pixels, already transformed, in the current colour.
    void addConvexFill(const float* xy, int corners);
    void addOutline(const float* xy, int corners, bool closed);

    /// Sends the pending shapes to OpenGL.
    void flush();

private:
    enum class Primitive { Triangles, Lines };
    ColorVertex* append(Primitive kind, int count);

    std::vector<ColorVertex> pending;
    Primitive pendingKind = Primitive::Triangles;
    std::vector<Transform2D> matrixStack{Transform2D{}};
    ofColor current;
    ofColor clearColor{0, 0, 0, 255};
    bool filled = true;
    bool blending = false;
    bool contextReady = false;
};

/// Writes the screenshots that ofSaveFrame asked for, from the frame just
/// drawn. The loop calls it before the swap: a key arrives between frames,
/// when the back buffer no longer holds what is on screen.
void writePendingFrames();

} // namespace of::internal

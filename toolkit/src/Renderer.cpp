/*
 * Batches coloured 2D vertices in client memory and draws them with fixed-function OpenGL. Shapes
 * enter through addConvexFill or addOutline, append stamps them with the current colour, and flush
 * sends them out as one draw call. A batch holds one primitive kind, so a change of kind flushes,
 * as do changes of projection or blending, which would otherwise affect shapes already queued. The
 * matrix stack only records transforms: the shape methods do not apply it, so callers pass
 * transformed points.
 */
#include "Renderer.h"
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace of::internal {

namespace {
unsigned char clampChannel(int value) {
    return static_cast<unsigned char>(std::clamp(value, 0, 255));
}

void setPixelProjection(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing height as bottom and 0 as top puts y = 0 at the upper edge.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
} // namespace

Renderer& Renderer::instance() {
    // Leaked on purpose: the exit handler and static destructors may still
    // reach it.
    static Renderer* renderer = new Renderer;
    return *renderer;
}

void Renderer::contextCreated(int width, int height) {
    contextReady = true;
    setPixelProjection(width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Applies a blending choice made before the context existed; contextReady must already be
    // true, or this would return before reaching OpenGL.
    setAlphaBlending(blending);
    glClearColor(clearColor.r / 255.f, clearColor.g / 255.f, clearColor.b / 255.f,
                 clearColor.a / 255.f);
}

void Renderer::contextLost() {
    // Queued vertices are dropped, not flushed, because flushing would call OpenGL.
    pending.clear();
    contextReady = false;
}

void Renderer::resize(int width, int height) {
    if (!contextReady)
        return;
    flush();
    setPixelProjection(width, height);
}

void Renderer::setColor(int red, int green, int blue, int alpha) {
    current.r = clampChannel(red);
    current.g = clampChannel(green);
    current.b = clampChannel(blue);
    current.a = clampChannel(alpha);
}

void Renderer::setAlphaBlending(bool on) {
    blending = on;
    if (!contextReady)
        return;
    flush();
    if (on) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void Renderer::background(const ofColor& color) {
    clearColor = color;
    if (!contextReady)
        return;
    // Whatever was batched before the clear would be wiped anyway.
    pending.clear();
    glClearColor(color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::pushMatrix() {
    matrixStack.push_back(matrixStack.back());
}

void Renderer::popMatrix() {
    // The bottom matrix stays, so back() is valid even after surplus pops.
    if (matrixStack.size() > 1)
        matrixStack.pop_back();
}

void Renderer::translate(float x, float y) {
    Transform2D& m = matrixStack.back();
    // The offset runs along the current axes: after rotate(90), a is about 0 and b about 1, so
    // translate(10, 0) adds about 10 to ty.
    m.tx += m.a * x + m.c * y;
    m.ty += m.b * x + m.d * y;
}

void Renderer::rotate(float degrees) {
    // With y down, the usual rotation matrix turns clockwise on screen.
    const float radians = degrees * 3.14159265358979f / 180.f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    Transform2D& m = matrixStack.back();
    // The new c and d need the old a and b, which are overwritten first.
    const Transform2D old = m;
    m.a = old.a * cs + old.c * sn;
    m.b = old.b * cs + old.d * sn;
    m.c = -old.a * sn + old.c * cs;
    m.d = -old.b * sn + old.d * cs;
}

// Callers must fill in x and y of all count vertices. The pointer holds only until the next
// append, whose resize may move the storage.
ColorVertex* Renderer::append(Primitive kind, int count) {
    if (kind != pendingKind) {
        flush();
        pendingKind = kind;
    }
    const std::size_t start = pending.size();
    pending.resize(start + static_cast<std::size_t>(count));
    ColorVertex* out = pending.data() + start;
    for (int i = 0; i < count; ++i) {
        out[i].r = current.r;
        out[i].g = current.g;
        out[i].b = current.b;
        out[i].a = current.a;
    }
    return out;
}

void Renderer::addConvexFill(const float* xy, int corners) {
    if (!contextReady || corners < 3)
        return;
    // A fan from the first corner: corners - 2 triangles.
    ColorVertex* v = append(Primitive::Triangles, 3 * (corners - 2));
    // Four corners give i = 1 and 2, so triangles 0-1-2 and 0-2-3, filling exactly the six
    // vertices reserved.
    for (int i = 1; i + 1 < corners; ++i) {
        v->x = xy[0];
        v->y = xy[1];
        ++v;
        v->x = xy[2 * i];
        v->y = xy[2 * i + 1];
        ++v;
        v->x = xy[2 * i + 2];
        v->y = xy[2 * i + 3];
        ++v;
    }
}

void Renderer::addOutline(const float* xy, int corners, bool closed) {
    if (!contextReady || corners < 2)
        return;
    const int segments = closed ? corners : corners - 1;
    ColorVertex* v = append(Primitive::Lines, 2 * segments);
    for (int i = 0; i < segments; ++i) {
        // The modulo matters only when closed: with three corners the last segment runs from 2
        // back to 0.
        const int j = (i + 1) % corners;
        v->x = xy[2 * i];
        v->y = xy[2 * i + 1];
        ++v;
        v->x = xy[2 * j];
        v->y = xy[2 * j + 1];
        ++v;
    }
}

void Renderer::flush() {
    if (!contextReady || pending.empty())
        return;
    const GLsizei stride = sizeof(ColorVertex);
    // OpenGL reads this memory during glDrawArrays, so pending must stay unchanged until then.
    glVertexPointer(2, GL_FLOAT, stride, &pending[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &pending[0].r);
    glDrawArrays(pendingKind == Primitive::Triangles ? GL_TRIANGLES : GL_LINES, 0,
                 static_cast<GLsizei>(pending.size()));
    pending.clear();
}

} // namespace of::internal

// PNG reading into ofImage and window screenshots, over libpng's simplified
// API.

#include "Renderer.h"
#include "ofImage.h"
#include "ofLog.h"
#include "ofUtils.h"
#include <GL/gl.h>
#include <cstring>
#include <png.h>
#include <vector>

bool ofImage::loadImage(const std::string& filename) {
    pixels.clear();
    width = height = 0;
    const std::string path = ofToDataPath(filename);

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    bool ok = png_image_begin_read_from_file(&image, path.c_str()) != 0;
    std::vector<unsigned char> buffer;
    if (ok) {
        image.format = PNG_FORMAT_RGBA;
        buffer.resize(PNG_IMAGE_SIZE(image));
        ok = png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr) != 0;
    }
    if (!ok) {
        ofLog(OF_LOG_ERROR) << "ofImage: could not load image \"" << path
                            << "\": " << image.message;
        png_image_free(&image);
        return false;
    }
    pixels = std::move(buffer);
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

namespace {
// Screenshots asked for since the last frame was drawn, by number.
std::vector<int>& pendingFrames() {
    static std::vector<int> pending;
    return pending;
}

void writeFrame(int index) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0)
        return;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    // GL rows run bottom to top: a negative stride writes them flipped.
    const std::string path = ofToDataPath(std::to_string(index) + ".png");
    png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), -w * 3, nullptr);
    png_image_free(&image);
}
} // namespace

void ofSaveFrame(bool useViewport) {
    // The viewport is the whole window here, so both modes read the same.
    (void)useViewport;
    static int counter = 0;
    const int index = counter++;
    if (of::internal::Renderer::instance().hasContext())
        pendingFrames().push_back(index);
}

namespace of::internal {
void writePendingFrames() {
    if (pendingFrames().empty())
        return;
    Renderer::instance().flush();
    for (int index : pendingFrames())
        writeFrame(index);
    pendingFrames().clear();
}
} // namespace of::internal

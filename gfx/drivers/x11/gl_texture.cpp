/*
 * Turns a 32-bit image buffer into a GL texture and sets up a pixel projection, calling GL only
 * through a loaded GlFunctions table. read_image_header describes the buffer, and packed_rows
 * copies its rows only when the pitch has padding.
 */
#include "gfx/drivers/x11/gl_texture.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "gfx/core/image_header.h"

namespace vq {

namespace {

// GL takes rows without gaps; an image whose pitch has padding is packed.
std::vector<uint8_t> packed_rows(const ImageHeader &image) {
    // Example: width 3 and pitch 16 give row_bytes 12, so the last 4 bytes of each source row are
    // left behind.
    size_t row_bytes = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> rows(row_bytes * static_cast<size_t>(image.height));
    for (int32_t y = 0; y < image.height; ++y) {
        std::memcpy(rows.data() + row_bytes * static_cast<size_t>(y),
                    image.pixels + static_cast<ptrdiff_t>(y) * image.pitch, row_bytes);
    }
    return rows;
}

}  // namespace

uint32_t gl_texture_of_image(const GlFunctions &gl, void *image, int screen_bytes_per_pixel) {
    if (!image) return 0;
    const ImageHeader layout = read_image_header(image, screen_bytes_per_pixel);
    // Failure returns 0, which glGenTextures never hands out and which gl_texture_release skips.
    if (!layout.usable || layout.bytes_per_pixel != 4 || layout.width <= 0 || layout.height <= 0) return 0;
    std::vector<uint8_t> packed;
    const uint8_t *pixels = layout.pixels;
    if (layout.pitch != layout.width * 4) {
        packed = packed_rows(layout);
        pixels = packed.data();
    }
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // pixels may point into packed, which lives until the function returns, so it stays valid
    // through the upload.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, layout.width, layout.height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

void gl_texture_release(const GlFunctions &gl, uint32_t texture) {
    if (!texture) return;
    GLuint name = texture;
    gl.DeleteTextures(1, &name);
}

void gl_projection_pixels(const GlFunctions &gl, int width, int height) {
    gl.Viewport(0, 0, width, height);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    // Bottom is height and top is 0, so y grows downwards from the window's top row.
    gl.Ortho(0.0, width, height, 0.0, -1.0, 1.0);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
}

}  // namespace vq

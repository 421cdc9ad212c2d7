// Textures from image buffers and the 2D projection, on the driver's own GL
// entry points, for programs that draw the runtime's pictures with OpenGL.
#pragma once

#include <cstdint>

#include "gfx/drivers/x11/gl_functions.h"

namespace vq {

// A texture holding a 32-bit image buffer: its 0xAARRGGBB pixels lie in
// memory as B, G, R, A bytes, which GL_EXT_bgra takes as they are. Nearest
// filtering, no mipmaps. 0 when the image is not 32-bit or empty.
uint32_t gl_texture_of_image(const GlFunctions &gl, void *image, int screen_bytes_per_pixel);

void gl_texture_release(const GlFunctions &gl, uint32_t texture);

// Pixel coordinates on a width x height window with y growing downwards,
// as the framebuffer's: viewport, projection and model view, depth writes
// off.
void gl_projection_pixels(const GlFunctions &gl, int width, int height);

}  // namespace vq

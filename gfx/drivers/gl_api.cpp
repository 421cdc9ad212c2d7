// The C entry points of OpenGL modes. Without X11 at build time there is no
// OpenGL driver, and they answer as they do outside an OpenGL mode.
#include "vq/state.h"
#include "vq/vq.h"

#ifdef VQ_HAVE_X11
#include "gfx/drivers/x11/gl_driver.h"
#include "gfx/drivers/x11/gl_texture.h"
#endif

namespace vq {

namespace {

#ifdef VQ_HAVE_X11
// The driver's table while the OpenGL driver runs the current mode.
const GlFunctions *running_table(const GfxState **state) {
    *state = gfx_state();
    return *state && (*state)->driver == &gl_driver ? gl_function_table() : nullptr;
}
#endif

}  // namespace

}  // namespace vq

extern "C" void *gl_proc_address(const char *name) {
#ifdef VQ_HAVE_X11
    return vq::gl_lookup(name);
#else
    (void)name;
    return nullptr;
#endif
}

extern "C" uint32_t gl_texture_from_image(void *image) {
#ifdef VQ_HAVE_X11
    const GfxState *state = nullptr;
    const vq::GlFunctions *table = vq::running_table(&state);
    return table ? vq::gl_texture_of_image(*table, image, state->bytes_per_pixel) : 0;
#else
    (void)image;
    return 0;
#endif
}

extern "C" void gl_texture_delete(uint32_t texture) {
#ifdef VQ_HAVE_X11
    const GfxState *state = nullptr;
    if (const vq::GlFunctions *table = vq::running_table(&state)) vq::gl_texture_release(*table, texture);
#else
    (void)texture;
#endif
}

extern "C" void gl_projection_2d(void) {
#ifdef VQ_HAVE_X11
    const GfxState *state = nullptr;
    if (const vq::GlFunctions *table = vq::running_table(&state)) {
        vq::gl_projection_pixels(*table, state->width, state->height * state->scanline_repeat);
    }
#endif
}

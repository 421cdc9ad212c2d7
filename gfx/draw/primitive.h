// The opening steps every primitive shares: fetch and bind the context,
// settle the colour, choose the pixel routines; and the counted screen lock
// held for the span of a scope.
#pragma once

#include <cstdint>

#include "gfx/core/color.h"
#include "gfx/core/context.h"
#include "gfx/core/coords.h"
#include "gfx/core/pixel_routines.h"

namespace vq {

// The context bound to `image` (null = the screen), or null when no graphics
// mode is active. Inline, like the helpers below: every primitive call pays
// for them.
inline GfxContext *primitive_context(void *image) {
    GfxContext *ctx = drawing_context();
    if (!gfx_state_now || !ctx) return nullptr;
    bind_target(ctx, image);
    return ctx;
}

// The colour a primitive draws in, in the target's pixel format: the
// context's `absent_colour` (its foreground or background) when the flags
// say the colour was omitted, else the caller's colour converted. The pixel
// routines are chosen for it.
inline uint32_t primitive_colour(GfxContext *ctx, uint32_t colour, uint32_t flags,
                                 uint32_t absent_colour) {
    const uint32_t c =
        (flags & COLOR_ABSENT) ? absent_colour : convert_color(ctx->bytes_per_pixel, colour);
    choose_pixel_routines(ctx, c);
    return c;
}

class ScreenLock {
public:
    ScreenLock() { lock_screen(); }
    ~ScreenLock() { unlock_screen(); }
    ScreenLock(const ScreenLock &) = delete;
    ScreenLock &operator=(const ScreenLock &) = delete;
};

}  // namespace vq

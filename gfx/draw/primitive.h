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

// The context and state when a call may take a primitive's fast path: the
// screen is the target and already bound, no window transform applies and
// no colour blends, so the colour is stored as it is through the plain store
// of the depth. A null context sends the call down the general path, which
// handles every case (text mode included).
struct PlainScreen {
    GfxContext *ctx;
    const GfxState *state;
};
[[gnu::always_inline]] inline PlainScreen plain_screen(const void *image) {
    GfxContext *ctx = context_cache.ctx;
    const GfxState *state = gfx_state_now;
    if (image || !ctx || !state) return {};
    if (context_cache.slot_moves != rt_slot_moves || ctx->serial != state->serial) return {};
    if ((ctx->flags & (CF_FRESH | CF_IMAGE_TARGET | CF_WINDOW | CF_GENERAL_PATHS)) || (state->flags & GS_ALPHA_DRAW))
        return {};
    return {ctx, state};
}

// True when the screen's driver has lock slots. Without them a level of the
// counted lock taken and released around a write changes nothing, so fast
// paths skip it.
[[gnu::always_inline]] inline bool driver_has_lock(const GfxState *state) {
    const GfxDriver *driver = state->driver;
    return driver && (driver->lock || driver->unlock);
}

// The colour of a fast-path call in the target's format.
inline uint32_t plain_colour(const GfxContext *ctx, uint32_t colour, uint32_t flags, uint32_t absent_colour) {
    return (flags & COLOR_ABSENT) ? absent_colour : convert_color(ctx->bytes_per_pixel, colour);
}

class ScreenLock {
public:
    ScreenLock() { lock_screen(); }
    ~ScreenLock() { unlock_screen(); }
    ScreenLock(const ScreenLock &) = delete;
    ScreenLock &operator=(const ScreenLock &) = delete;
};

}  // namespace vq

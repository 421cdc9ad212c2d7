// The drawing context: the current state, the context cache, the target
// binding, the counted framebuffer lock, the dirty rows and the row access
// that every primitive goes through. Coordinates are in coords.h, colours in
// color.h, the depth routines in pixel_routines.h.
//
// The drawing protocol of every primitive:
//   1. current_context(); return when no graphics mode is active.
//   2. bind_target(ctx, image).
//   3. Resolve the colour (context colour or convert_color), then
//      choose_pixel_routines(ctx, colour).
//   4. resolve_relative(), then to_device() for each point.
//   5. Clip against the view; return before locking when nothing is visible.
//   6. lock_screen(); write through the row accessors and the chosen routines.
//   7. Mark the touched rows dirty when drawing on the visible page.
//   8. unlock_screen().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "gfx/core/context_record.h"
#include "gfx/drivers/driver.h"
#include "rt/context_slots.h"
#include "vq/state.h"

namespace vq {

// The current graphics state (null in text mode), as gfx_state() returns it;
// read inline by the drawing fast paths. Written only by the mode set-up.
extern GfxState *gfx_state_now;

// The context storage (context slot 4) as it is, without the rebuild that
// current_context() does after a mode change. Never null.
GfxContext *context_storage();

// current_context() without the call when nothing changed: the context kept
// from the last call, while its slot has not moved and its serial still
// matches the mode's.
struct ContextCache {
    GfxContext *ctx;
    uint32_t slot_moves;
};
extern ContextCache context_cache;
inline GfxContext *drawing_context() {
    GfxContext *ctx = context_cache.ctx;
    const GfxState *state = gfx_state_now;
    if (ctx && context_cache.slot_moves == rt_slot_moves && (!state || ctx->serial == state->serial))
        return ctx;
    return current_context();
}

// Binds the screen (image null) or an image buffer as the target. Drawing on
// the screen that is already bound, the common case, changes nothing.
void bind_target_slowly(GfxContext *ctx, GfxState &state, void *image);
inline void bind_target(GfxContext *ctx, void *image) {
    GfxState *state = gfx_state_now;
    if (!state) return;
    if (!image && !(ctx->flags & (CF_FRESH | CF_IMAGE_TARGET))) ctx->bound_image = nullptr;
    else bind_target_slowly(ctx, *state, image);
}

// The counted framebuffer lock: the driver's lock is taken once, on the
// first level, and released when the last level unlocks; nesting only
// counts.
inline void lock_screen() {
    GfxState *state = gfx_state_now;
    if (!state) return;
    if (!(state->flags & GS_LOCKED)) {
        if (state->driver && state->driver->lock) state->driver->lock();
        state->flags |= GS_LOCKED;
    }
    ++state->lock_count;
}

inline void unlock_screen() {
    GfxState *state = gfx_state_now;
    if (!state || state->lock_count <= 0) return;
    if (--state->lock_count > 0) return;
    state->flags &= ~GS_LOCKED;
    if (state->driver && state->driver->unlock) state->driver->unlock();
}

// True when the context draws on the visible page of the screen.
inline bool context_on_visible_page(const GfxContext *ctx) {
    const GfxState *state = gfx_state_now;
    return state && ctx->rows && ctx->row_count > 0 && ctx->rows[0] == state->visible_buffer;
}

// Marks framebuffer rows first..last (inclusive, in either order, clamped to
// the screen) dirty when the context draws on the visible page.
inline void mark_rows_dirty(const GfxContext *ctx, int first, int last) {
    if (!context_on_visible_page(ctx)) return;
    const GfxState *state = gfx_state_now;
    if (first > last) std::swap(first, last);
    if (first < 0) first = 0;
    if (last >= state->height) last = state->height - 1;
    if (first > last) return;
    // One row, as for points and horizontal lines, is a store, not a call.
    if (first == last) state->dirty[first] = 1;
    else std::memset(state->dirty + first, 1, static_cast<size_t>(last - first + 1));
}
// Marks every entry of the dirty array (all display lines); nothing without
// a graphics mode.
void mark_all_rows_dirty();

#if defined(VQ_CHECK_ROWS)
// Reports a row or column outside the bound target and aborts.
[[noreturn]] void context_access_fault(const GfxContext *ctx, int x, int y, int n);
#endif

// Row y of the bound target. Callers have clipped; the checking build proves
// it.
inline uint8_t *context_row(const GfxContext *ctx, int y) {
#if defined(VQ_CHECK_ROWS)
    if (y < 0 || y >= ctx->row_count) context_access_fault(ctx, 0, y, 0);
#endif
    return ctx->rows[y];
}

// The address of n pixels from (x, y) within one row of the bound target; no
// clipping (the checking build verifies that the span lies inside the row).
inline uint8_t *span_address(const GfxContext *ctx, int x, int y, int n) {
#if defined(VQ_CHECK_ROWS)
    int64_t row_bytes = ctx->pitch < 0 ? -int64_t{ctx->pitch} : int64_t{ctx->pitch};
    if (x < 0 || n < 0 || (int64_t{x} + n) * ctx->bytes_per_pixel > row_bytes)
        context_access_fault(ctx, x, y, n);
#else
    (void)n;
#endif
    return context_row(ctx, y) + x * ctx->bytes_per_pixel;
}

// The pixel address of (x, y) in the bound target; no clipping.
inline uint8_t *pixel_address(const GfxContext *ctx, int x, int y) {
    return span_address(ctx, x, y, 1);
}

}  // namespace vq

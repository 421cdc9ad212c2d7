// Single points, and the erasing form that defaults to the background.
#include "gfx/draw/pixel_store.h"
#include "gfx/draw/primitive.h"
#include "gfx/draw/view_clip.h"

namespace vq {

namespace {

// The point becomes the last point even when it is not drawn.
[[gnu::noinline]] void draw_point(void *image, float x, float y, uint32_t colour, uint32_t flags, int erase) {
    GfxContext *ctx = primitive_context(image);
    if (!ctx) return;
    const uint32_t c = primitive_colour(ctx, colour, flags, erase ? ctx->back_color : ctx->fore_color);
    resolve_relative(ctx, flags & COORD_MASK, &x, &y, nullptr, nullptr);
    const DevicePoint p = to_device(ctx, x, y);
    if (!ViewBounds::of(ctx).contains(p.x, p.y)) return;
    ScreenLock lock;
    with_pixel_store(ctx, c, [&](auto store) { store.put(cursor_at(ctx, p.x, p.y)); });
    mark_rows_dirty(ctx, p.y, p.y);
}

[[gnu::always_inline]] inline void store_plainly(int bytes_per_pixel, uint8_t *at, uint32_t c) {
    switch (bytes_per_pixel) {
    case 1: DirectStore<uint8_t>{c, nullptr}.put({at, 0, 0}); break;
    case 2: DirectStore<uint16_t>{c, nullptr}.put({at, 0, 0}); break;
    default: DirectStore<uint32_t>{c, nullptr}.put({at, 0, 0}); break;
    }
}

// Stores a fast-path point at (x, y), inside the view, so inside the screen,
// whose dirty array has a byte for row y.
[[gnu::always_inline]] inline void put_plain_point(const GfxContext *ctx, const GfxState *state, int x, int y,
                                                   uint32_t c) {
    store_plainly(ctx->bytes_per_pixel, pixel_address(ctx, x, y), c);
    if (ctx->rows[0] == state->visible_buffer && static_cast<unsigned>(y) < static_cast<unsigned>(state->height))
        state->dirty[y] = 1;
}

// The rows are read under the lock: a driver's lock may move the pixels.
[[gnu::noinline]] void put_plain_point_locked(const GfxContext *ctx, const GfxState *state, int x, int y,
                                              uint32_t c) {
    ScreenLock lock;
    put_plain_point(ctx, state, x, y, c);
}

}  // namespace

// A call that draws on the bound screen in its own colour skips the general
// set-up: no binding, no choice of routines, no clamping of coordinates that
// cannot be drawn anyway (far-off ones stay off the view), the store inlined.
extern "C" void gfx_point(void *image, float x, float y, uint32_t colour, uint32_t flags,
                          int erase) {
    const auto [ctx, state] = plain_screen(image);
    if (!ctx) return draw_point(image, x, y, colour, flags, erase);
    int32_t rx, ry;
    resolve_and_round(ctx, flags, x, y, rx, ry);
    // Offsets from the view's corner; view sizes are never negative (every
    // writer clamps them), so one unsigned comparison per axis clips.
    const int64_t left = ctx->view_left, top = ctx->view_top;
    const bool absolute = ctx->flags & CF_VIEW_ABSOLUTE;
    const int64_t dx = absolute ? rx - left : rx, dy = absolute ? ry - top : ry;
    if (static_cast<uint64_t>(dx) >= static_cast<uint64_t>(int64_t{ctx->view_width}) ||
        static_cast<uint64_t>(dy) >= static_cast<uint64_t>(int64_t{ctx->view_height}))
        return;
    const int px = static_cast<int>(left + dx), py = static_cast<int>(top + dy);
    const uint32_t c = plain_colour(ctx, colour, flags, erase ? ctx->back_color : ctx->fore_color);
    if (driver_has_lock(state)) return put_plain_point_locked(ctx, state, px, py, c);
    put_plain_point(ctx, state, px, py, c);
}

}  // namespace vq

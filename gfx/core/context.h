// The drawing context, coordinate conversion, colour conversion, the counted
// framebuffer lock and the depth routines that every primitive goes through.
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

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "rt/runtime.h"
#include "vq/state.h"

namespace vq {

// The current graphics state (null in text mode), as gfx_state() returns it;
// read inline by the drawing fast paths. Written only by the mode set-up.
extern GfxState *gfx_state_now;

// The process-wide depth routine set for the depth of the bound target.
struct DepthRoutines {
    GfxPlotFn plot;
    GfxPlotFn plot_blend;
    GfxReadPixelFn read_pixel;
    GfxFillSpanFn fill_span;
    GfxFillSpanFn fill_span_blend;
    void (*fill_bytes)(uint8_t *address, uint8_t value, int n);
    void (*copy_bytes)(uint8_t *destination, const uint8_t *source, int n);
    GfxFillSpanFn fill_pixels;
    void (*copy_pixels)(uint8_t *destination, const uint8_t *source, int n);
};

extern DepthRoutines depth_routines;

// Forces the plain (non-SIMD) routine family; for tests and benchmarks that
// prove both families identical. Takes effect at once for the installed depth.
void pixel_force_plain(bool plain);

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

inline void choose_pixel_routines(GfxContext *ctx, uint32_t colour) {
    const GfxState *state = gfx_state_now;
    const bool blend =
        state && (state->flags & GS_ALPHA_DRAW) && ctx->bytes_per_pixel == 4 && (colour >> 24) != 0xFF;
    ctx->plot = blend ? depth_routines.plot_blend : depth_routines.plot;
    ctx->fill_span = blend ? depth_routines.fill_span_blend : depth_routines.fill_span;
    ctx->read_pixel = depth_routines.read_pixel;
}
void install_depth_routines(int bytes_per_pixel);

// Resolves relative coordinates by the coordinate mode (flags & 7) and
// updates the last point. x2/y2 may be null when there is one point.
inline void resolve_relative(GfxContext *ctx, uint32_t mode, float *x1, float *y1, float *x2, float *y2) {
    bool second = x2 && y2;
    switch (mode & COORD_MASK) {
    case COORD_REL_ABS:
    case COORD_POINT_REL:
        *x1 += ctx->last_x;
        *y1 += ctx->last_y;
        break;
    case COORD_REL_REL:
        *x1 += ctx->last_x;
        *y1 += ctx->last_y;
        if (second) {
            *x2 += *x1;
            *y2 += *y1;
        }
        break;
    case COORD_ABS_REL:
        if (second) {
            *x2 += *x1;
            *y2 += *y1;
        }
        break;
    default:
        break;
    }
    ctx->last_x = second ? *x2 : *x1;
    ctx->last_y = second ? *y2 : *y1;
}

// Device coordinates are kept within +-DEVICE_COORD_LIMIT: far outside any
// framebuffer (whose sides are at most 65535), yet small enough that the
// sums, differences and doublings that primitives compute stay inside int32.
inline constexpr int32_t DEVICE_COORD_LIMIT = 1 << 28;

struct DevicePoint {
    int32_t x, y;
};
// Rounds half away from zero, clamped to +-DEVICE_COORD_LIMIT; NaN gives
// -DEVICE_COORD_LIMIT. The limit is compared before the conversion, so NaN,
// infinities and huge values never reach an undefined conversion; below the
// limit the truncating conversion is the rounding (no call into the maths
// library).
inline int32_t round_to_device(double v) {
    if (std::isnan(v)) return -DEVICE_COORD_LIMIT;
    const double shifted = v > 0 ? v + 0.5 : v - 0.5;
    if (shifted >= DEVICE_COORD_LIMIT) return DEVICE_COORD_LIMIT;
    if (shifted <= -DEVICE_COORD_LIMIT) return -DEVICE_COORD_LIMIT;
    return static_cast<int32_t>(shifted);
}

// Clamps an integer coordinate (or a sum of two) to +-DEVICE_COORD_LIMIT.
inline int32_t clamp_device(int64_t v) {
    if (v > DEVICE_COORD_LIMIT) return DEVICE_COORD_LIMIT;
    if (v < -DEVICE_COORD_LIMIT) return -DEVICE_COORD_LIMIT;
    return static_cast<int32_t>(v);
}

// User to device coordinates, rounded half away from zero. NaN, infinities
// and values beyond the limit give far-off-screen values (clamped to
// +-DEVICE_COORD_LIMIT, NaN to the negative limit), so they are never drawn.
inline DevicePoint to_device(const GfxContext *ctx, float x, float y) {
    double ux = x, uy = y;
    if (ctx->flags & CF_WINDOW) {
        ux = ctx->view_width * (ux - ctx->win_left) / (ctx->win_width - 1.0);
        uy = ctx->view_height * (uy - ctx->win_top) / (ctx->win_height - 1.0);
    }
    int64_t px = round_to_device(ux);
    int64_t py = round_to_device(uy);
    if ((ctx->flags & CF_WINDOW) && !(ctx->flags & CF_WINDOW_YDOWN)) py = int64_t{ctx->view_height} - 1 - py;
    if (!(ctx->flags & CF_VIEW_ABSOLUTE)) {
        px += ctx->view_left;
        py += ctx->view_top;
    }
    return {clamp_device(px), clamp_device(py)};
}

void order_corners(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2);
uint32_t pack_rgb565(uint32_t rgb);
// A colour in the pixel format of the given pixel size.
inline uint32_t convert_color(int bytes_per_pixel, uint32_t colour) {
    switch (bytes_per_pixel) {
    case 1: return colour & 0xFF;
    case 2: return pack_rgb565(colour) & 0xFFFF;
    default: return colour;
    }
}
// 5-6-5 widened to 0xFFRRGGBB, each channel's top bits repeated below.
uint32_t expand_rgb565(uint32_t pixel);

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

// The blend of a 32-bit colour over a pixel: each colour channel becomes
// D + floor((S - D) * a / 256); the alpha byte is the source's.
uint32_t blend_pixel(uint32_t source, uint32_t destination);

}  // namespace vq

// User coordinates to device coordinates: relative coordinate modes, the
// window transform of the view, and rounding that no input can make
// undefined.
#pragma once

#include <cmath>
#include <cstdint>

#include "gfx/core/context_record.h"
#include "vq/vq.h"

namespace vq {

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

}  // namespace vq

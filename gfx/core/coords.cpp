// User coordinates (float) to device coordinates (int), relative
// coordinates, and corner ordering.
#include <cmath>
#include <utility>

#include "gfx/core/context.h"

int32_t clamp_device(int64_t v) {
    if (v > DEVICE_COORD_LIMIT) return DEVICE_COORD_LIMIT;
    if (v < -DEVICE_COORD_LIMIT) return -DEVICE_COORD_LIMIT;
    return static_cast<int32_t>(v);
}

// Half away from zero: +0.5 above zero, -0.5 at or below, then truncate.
// The comparison with the limit comes before any conversion to an integer,
// so NaN, infinities and huge values never reach an undefined conversion.
int32_t round_to_device(double v) {
    if (std::isnan(v)) return -DEVICE_COORD_LIMIT;
    double rounded = std::trunc(v > 0 ? v + 0.5 : v - 0.5);
    if (rounded >= DEVICE_COORD_LIMIT) return DEVICE_COORD_LIMIT;
    if (rounded <= -DEVICE_COORD_LIMIT) return -DEVICE_COORD_LIMIT;
    return static_cast<int32_t>(rounded);
}

void resolve_relative(GfxContext *ctx, uint32_t mode, float *x1, float *y1, float *x2, float *y2) {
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

DevicePoint to_device(const GfxContext *ctx, float x, float y) {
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

void order_corners(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2) {
    if (*x1 > *x2) std::swap(*x1, *x2);
    if (*y1 > *y2) std::swap(*y1, *y2);
}

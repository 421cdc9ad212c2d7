// Relative coordinates and corner ordering; the conversion to device
// coordinates is inline in context.h.
#include <utility>

#include "gfx/core/context.h"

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

void order_corners(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2) {
    if (*x1 > *x2) std::swap(*x1, *x2);
    if (*y1 > *y2) std::swap(*y1, *y2);
}

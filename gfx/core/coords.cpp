// Corner ordering and the window transform; relative coordinates and the
// plain conversion to device coordinates are inline in coords.h.
#include <utility>

#include "gfx/core/context.h"
#include "gfx/core/coords.h"

namespace vq {

void order_corners(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2) {
    if (*x1 > *x2) std::swap(*x1, *x2);
    if (*y1 > *y2) std::swap(*y1, *y2);
}

// The window's y axis points up unless it was set to point down.
DevicePoint to_device_windowed(const GfxContext *ctx, float x, float y) {
    const double ux = ctx->view_width * (double{x} - ctx->win_left) / (ctx->win_width - 1.0);
    const double uy = ctx->view_height * (double{y} - ctx->win_top) / (ctx->win_height - 1.0);
    const int64_t px = round_to_device(ux);
    int64_t py = round_to_device(uy);
    if (!(ctx->flags & CF_WINDOW_YDOWN)) py = int64_t{ctx->view_height} - 1 - py;
    return offset_by_view(ctx, px, py);
}

}  // namespace vq

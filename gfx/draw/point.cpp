// Single points, and the erasing form that defaults to the background.
#include "gfx/draw/primitive.h"
#include "gfx/draw/view_clip.h"

namespace vq {

extern "C" void gfx_point(void *image, float x, float y, uint32_t colour, uint32_t flags,
                          int erase) {
    GfxContext *ctx = primitive_context(image);
    if (!ctx) return;
    const uint32_t c =
        primitive_colour(ctx, colour, flags, erase ? ctx->back_color : ctx->fore_color);
    // The point becomes the last point even when it is not drawn.
    resolve_relative(ctx, flags & COORD_MASK, &x, &y, nullptr, nullptr);
    const DevicePoint p = to_device(ctx, x, y);
    if (!ViewBounds::of(ctx).contains(p.x, p.y)) return;
    ScreenLock lock;
    ctx->plot(ctx, p.x, p.y, c);
    mark_rows_dirty(ctx, p.y, p.y);
}

}  // namespace vq

// Rectangles in device coordinates, filled row by row or outlined with the
// dash pattern running on from edge to edge.
#include "gfx/draw/box.h"

#include <algorithm>
#include <cstdint>

#include "gfx/draw/pixel_store.h"
#include "gfx/draw/primitive.h"
#include "gfx/draw/view_clip.h"

namespace vq {

namespace {

struct Box {
    int64_t x1, y1, x2, y2;
};

// Rows that span the whole width of the target lie back to back, so they
// are filled as one run.
template <typename Store>
void fill_box(const GfxContext *ctx, Store store, const Box &clipped) {
    const int64_t columns = clipped.x2 - clipped.x1 + 1;
    const int64_t rows = clipped.y2 - clipped.y1 + 1;
    const Cursor first =
        span_cursor(ctx, static_cast<int>(clipped.x1), static_cast<int>(clipped.y1), columns);
    const bool back_to_back =
        columns * ctx->bytes_per_pixel == ctx->pitch &&
        context_row(ctx, static_cast<int>(clipped.y2)) ==
            first.p + (rows - 1) * static_cast<int64_t>(ctx->pitch) &&
        columns * rows <= INT32_MAX;
    if (back_to_back) {
        store.fill(first, columns * rows);
        return;
    }
    for (int64_t y = clipped.y1; y <= clipped.y2; ++y)
        store.fill(span_cursor(ctx, static_cast<int>(clipped.x1), static_cast<int>(y), columns),
                   columns);
}

// The outline's pattern runs as if all four edges were drawn whole: the
// bottom edge left to right, then the top edge left to right, the right edge
// top to bottom and the left edge top to bottom. Each edge's first visible
// pixel therefore has a fixed index in that run, whatever was clipped away.
// Corner pixels are written by both edges that meet there.
template <typename Store>
void outline_box(const GfxContext *ctx, Store store, const ViewBounds &view, const Box &box,
                 const Box &clipped, uint16_t style) {
    const int64_t width = box.x2 - box.x1 + 1;
    const int64_t height = box.y2 - box.y1 + 1;
    const int64_t columns = clipped.x2 - clipped.x1 + 1;
    const int64_t rows = clipped.y2 - clipped.y1 + 1;
    const uint64_t skipped_left = static_cast<uint64_t>(clipped.x1 - box.x1);
    const uint64_t skipped_top = static_cast<uint64_t>(clipped.y1 - box.y1);

    auto horizontal = [&](int64_t y, uint64_t first_index) {
        const Cursor start =
            span_cursor(ctx, static_cast<int>(clipped.x1), static_cast<int>(y), columns);
        if (style == SOLID_STYLE) {
            store.fill(start, columns);
            return;
        }
        Dash dash = Dash::starting_at(style, first_index);
        put_run(store, start, step_right(ctx), columns, dash);
    };
    auto vertical = [&](int64_t x, uint64_t first_index) {
        Dash dash = Dash::starting_at(style, first_index);
        put_run(store, cursor_at(ctx, static_cast<int>(x), static_cast<int>(clipped.y1)),
                step_down(ctx), rows, dash);
    };

    if (view.has_row(box.y2)) horizontal(box.y2, skipped_left);
    if (view.has_row(box.y1)) horizontal(box.y1, static_cast<uint64_t>(width) + skipped_left);
    if (view.has_column(box.x2)) vertical(box.x2, static_cast<uint64_t>(2 * width) + skipped_top);
    if (view.has_column(box.x1))
        vertical(box.x1, static_cast<uint64_t>(2 * width + height) + skipped_top);
}

}  // namespace

void gfx_box(int x1, int y1, int x2, int y2, uint32_t colour, int fill, int style) {
    GfxContext *ctx = drawing_context();
    if (!gfx_state_now || !ctx) return;
    order_corners(&x1, &y1, &x2, &y2);
    const ViewBounds view = ViewBounds::of(ctx);
    if (view.empty() || !view.meets(x1, y1, x2, y2)) return;
    const Box box{x1, y1, x2, y2};
    const Box clipped{std::max<int64_t>(x1, view.left), std::max<int64_t>(y1, view.top),
                      std::min<int64_t>(x2, view.right - 1), std::min<int64_t>(y2, view.bottom - 1)};
    const uint16_t pattern = static_cast<uint16_t>(style & 0xFFFF);
    ScreenLock lock;
    with_pixel_store(ctx, colour, [&](auto store) {
        if (fill != 0) fill_box(ctx, store, clipped);
        else outline_box(ctx, store, view, box, clipped, pattern);
    });
    mark_rows_dirty(ctx, static_cast<int>(clipped.y1), static_cast<int>(clipped.y2));
}

}  // namespace vq

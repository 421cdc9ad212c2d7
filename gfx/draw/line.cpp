// Straight lines, clipped to the view by outcodes and drawn with Bresenham's
// algorithm under a 16-bit dash pattern; with `box` set, the rectangle the
// two points span.
#include "gfx/draw/line.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/draw/box.h"
#include "gfx/draw/pixel_store.h"
#include "gfx/draw/primitive.h"
#include "gfx/draw/view_clip.h"

namespace vq {

uint16_t reverse16(uint32_t v) {
    uint32_t r = 0;
    for (int bit = 0; bit < 16; ++bit) r |= ((v >> bit) & 1u) << (15 - bit);
    return static_cast<uint16_t>(r);
}

namespace {

constexpr int BOX_FILLED = 2;

// A horizontal or vertical run laid out from its lower coordinate. Drawn
// from the far end, the pattern is reversed and starts at the bit that the
// far end's pixel had, so the same pixels are set either way.
struct AxisRun {
    int32_t from, to;
    Dash dash;
};

AxisRun forward_run(int32_t start, int32_t end, uint16_t style) {
    if (start <= end) return {start, end, {style, 0x8000}};
    const uint32_t last_index = static_cast<uint32_t>(start - end);
    return {end, start, {reverse16(style), static_cast<uint16_t>(1u << (last_index & 15))}};
}

template <typename Store>
void draw_vertical(const GfxContext *ctx, Store store, const LineEnds &line, uint16_t style) {
    AxisRun run = forward_run(line.ay, line.by, style);
    put_run(store, cursor_at(ctx, line.ax, run.from), step_down(ctx),
            static_cast<int64_t>(run.to) - run.from + 1, run.dash);
}

template <typename Store>
void draw_horizontal(const GfxContext *ctx, Store store, const LineEnds &line, uint16_t style) {
    AxisRun run = forward_run(line.ax, line.bx, style);
    const int64_t count = static_cast<int64_t>(run.to) - run.from + 1;
    const Cursor start = span_cursor(ctx, run.from, line.ay, count);
    if (style == SOLID_STYLE) store.fill(start, count);
    else put_run(store, start, step_right(ctx), count, run.dash);
}

// Bresenham from (ax, ay) toward (bx, by); both ends lie in the target. The
// error term decides when the minor axis steps; x-major and y-major lines
// are the same loop with the roles of the axes exchanged.
template <typename Store>
void draw_slanted(const GfxContext *ctx, Store store, const LineEnds &line, Dash dash) {
    const int64_t dx = std::abs(static_cast<int64_t>(line.bx) - line.ax);
    const int64_t dy = std::abs(static_cast<int64_t>(line.by) - line.ay);
    const CursorStep step_x = line.bx > line.ax ? step_right(ctx) : reversed(step_right(ctx));
    const CursorStep step_y = line.by > line.ay ? step_down(ctx) : reversed(step_down(ctx));
    const bool x_major = dx >= dy;
    const int64_t major = x_major ? dx : dy;
    const int64_t minor = x_major ? dy : dx;
    const CursorStep major_step = x_major ? step_x : step_y;
    const CursorStep minor_step = x_major ? step_y : step_x;
    Cursor c = cursor_at(ctx, line.ax, line.ay);
    const bool solid = dash.style == SOLID_STYLE;

    if (solid && major == minor) {
        // A 45-degree line: the error term never changes, every pixel steps
        // both axes.
        store.put_steps(c, {step_x.bytes + step_y.bytes, step_x.dx, step_y.dy}, major + 1);
        return;
    }
    int64_t err = 2 * minor - major;
    if (solid || dash.next()) store.put(c);
    for (int64_t i = 0; i < major; ++i) {
        if (err >= 0) {
            advance(c, minor_step);
            err -= 2 * major;
        }
        advance(c, major_step);
        err += 2 * minor;
        if (solid || dash.next()) store.put(c);
    }
}

template <typename Store>
void draw_clipped_line(const GfxContext *ctx, Store store, const LineEnds &line, uint16_t style) {
    if (line.ax == line.bx) draw_vertical(ctx, store, line, style);
    else if (line.ay == line.by) draw_horizontal(ctx, store, line, style);
    else draw_slanted(ctx, store, line, Dash{style, 0x8000});
}

// Draws a line given in device coordinates: clips it, then writes it under
// the lock and marks its rows.
void draw_line(GfxContext *ctx, uint32_t colour, LineEnds line, uint16_t style) {
    if (!clip_line_to_view(ViewBounds::of(ctx), line)) return;
    ScreenLock lock;
    with_pixel_store(ctx, colour, [&](auto store) { draw_clipped_line(ctx, store, line, style); });
    mark_rows_dirty(ctx, std::min(line.ay, line.by), std::max(line.ay, line.by));
}

[[gnu::noinline]] void draw_line_generally(void *image, float x1, float y1, float x2, float y2, uint32_t colour,
                                           int box, int style, uint32_t flags) {
    GfxContext *ctx = primitive_context(image);
    if (!ctx) return;
    const uint32_t c = primitive_colour(ctx, colour, flags, ctx->fore_color);
    const uint16_t pattern = static_cast<uint16_t>(style & 0xFFFF);
    resolve_relative(ctx, flags & COORD_MASK, &x1, &y1, &x2, &y2);
    DevicePoint a = to_device(ctx, x1, y1);
    DevicePoint b = to_device(ctx, x2, y2);
    if (box != 0) {
        order_corners(&a.x, &a.y, &b.x, &b.y);
        gfx_box(a.x, a.y, b.x, b.y, c, box == BOX_FILLED, pattern);
        return;
    }
    draw_line(ctx, c, {a.x, a.y, b.x, b.y}, pattern);
}

// A clipped line of a fast path, through the plain store of the depth.
void draw_plain_line(const GfxContext *ctx, uint32_t colour, const LineEnds &line, uint16_t style) {
    with_plain_store(ctx, colour, [&](auto store) { draw_clipped_line(ctx, store, line, style); });
    mark_rows_dirty(ctx, std::min(line.ay, line.by), std::max(line.ay, line.by));
}

[[gnu::noinline]] void draw_plain_line_locked(const GfxContext *ctx, uint32_t colour, const LineEnds &line,
                                              uint16_t style) {
    ScreenLock lock;
    draw_plain_line(ctx, colour, line, style);
}

// Any line of a fast path: clipped, then drawn under the lock if the driver
// has one.
[[gnu::noinline]] void clip_and_draw_plain_line(const GfxContext *ctx, const GfxState *state, uint32_t colour,
                                                LineEnds line, uint16_t style) {
    if (!clip_line_to_view(ViewBounds::of(ctx), line)) return;
    if (driver_has_lock(state)) return draw_plain_line_locked(ctx, colour, line, style);
    draw_plain_line(ctx, colour, line, style);
}

// A solid horizontal line of a fast path from x1 to x2 on row y: the
// clipping cuts of a line without slope come down to keeping its row's
// columns inside the view.
[[gnu::always_inline]] inline void draw_plain_row(const GfxContext *ctx, const GfxState *state, uint32_t colour,
                                                  int32_t x1, int32_t x2, int32_t y) {
    const ViewBounds view = ViewBounds::of(ctx);
    if (!view.has_row(y)) return;
    const ColumnRange columns = clip_columns(view, std::min(x1, x2), std::max(x1, x2));
    if (columns.empty()) return;
    const Cursor start = span_cursor(ctx, static_cast<int>(columns.x1), y, columns.count());
    with_plain_store(ctx, colour, [&](auto store) { store.fill(start, columns.count()); });
    if (ctx->rows[0] == state->visible_buffer) state->dirty[y] = 1;
}

}  // namespace

// A line on the bound screen in its own colour, with coordinates that need
// no clamping, skips the general set-up: no binding, no choice of routines.
extern "C" void gfx_line(void *image, float x1, float y1, float x2, float y2, uint32_t colour,
                         int box, int style, uint32_t flags) {
    const auto [ctx, state] = plain_screen(image);
    int32_t r[4];
    if (!ctx || box != 0 || !resolve_and_round_ends(ctx, flags, x1, y1, x2, y2, r))
        return draw_line_generally(image, x1, y1, x2, y2, colour, box, style, flags);
    const int32_t dx = ctx->flags & CF_VIEW_ABSOLUTE ? 0 : ctx->view_left;
    const int32_t dy = ctx->flags & CF_VIEW_ABSOLUTE ? 0 : ctx->view_top;
    const uint32_t c = plain_colour(ctx, colour, flags, ctx->fore_color);
    const uint16_t pattern = static_cast<uint16_t>(style & 0xFFFF);
    if (r[1] == r[3] && pattern == SOLID_STYLE && !driver_has_lock(state))
        return draw_plain_row(ctx, state, c, r[0] + dx, r[2] + dx, r[1] + dy);
    clip_and_draw_plain_line(ctx, state, c, {r[0] + dx, r[1] + dy, r[2] + dx, r[3] + dy}, pattern);
}

}  // namespace vq

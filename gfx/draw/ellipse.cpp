// Circles and ellipses, outlined or filled, by an integer midpoint walk row
// by row; arcs and pie slices by stepping the angle.
#include "gfx/draw/ellipse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "gfx/draw/draw_math.h"
#include "gfx/draw/pixel_store.h"
#include "gfx/draw/primitive.h"
#include "gfx/draw/view_clip.h"

namespace vq {

namespace {

// The end angle callers pass when they omit the angles: one unit in the last
// place above the float nearest 2*pi. Exactly this end with start 0 asks for
// the full figure; any other pair is an arc, even one whole turn long.
constexpr uint32_t FULL_TURN_BITS = 0x40C90FDC;
constexpr double TWO_PI = 6.283185307179586;
constexpr float TWO_PI_FLOAT = static_cast<float>(TWO_PI);

struct Radii {
    float x, y;
};

uint32_t bits_of(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The aspect is height over width; the larger side keeps the radius.
Radii radii_for(const GfxContext *ctx, float radius, float aspect) {
    if (aspect == 0) aspect = gfx_state()->aspect;
    Radii r = aspect > 1 ? Radii{radius / aspect, radius} : Radii{radius, radius * aspect};
    if (ctx->flags & CF_WINDOW) {
        const float scale = static_cast<float>(ctx->view_width) / (ctx->win_width - 1);
        r.x *= scale;
        r.y *= scale;
    }
    return r;
}

bool finite_radii(Radii r) { return std::isfinite(r.x) && std::isfinite(r.y); }

bool walkable_radii(Radii r) {
    return std::fabs(r.x) <= ELLIPSE_MAX_RADIUS && std::fabs(r.y) <= ELLIPSE_MAX_RADIUS;
}

// ---- Full figure --------------------------------------------------------

// The rows of the figure are visited from the centre outwards, the lower
// half downwards and the upper half upwards, each row first with its widest
// span. A filled figure fills a row at its first visit only, so each half
// needs to remember just the last row it filled; every pixel is written once.
// With `Inside` set the caller has proved that every span lies inside the
// view, and spans are written without clipping.
template <typename Store, bool Inside = false>
class FigureSpans {
public:
    FigureSpans(const GfxContext *ctx, Store store, bool filled, int64_t cy)
        : ctx_(ctx), store_(store), filled_(filled), view_(ViewBounds::of(ctx)), rows_(ctx->rows),
          bytes_per_pixel_(ctx->bytes_per_pixel), lower_row_(cy), upper_row_(cy) {}

    void centre(int64_t y, int64_t x1, int64_t x2) { filled_ ? fill(y, x1, x2) : ends(y, x1, x2); }
    void lower(int64_t y, int64_t x1, int64_t x2) { visit(lower_row_, y, x1, x2); }
    void upper(int64_t y, int64_t x1, int64_t x2) { visit(upper_row_, y, x1, x2); }
    void line(int64_t y, int64_t x1, int64_t x2) { fill(y, x1, x2); }

private:
    void visit(int64_t &last_filled, int64_t y, int64_t x1, int64_t x2) {
        if (!filled_) {
            ends(y, x1, x2);
        } else if (y != last_filled) {
            last_filled = y;
            fill(y, x1, x2);
        }
    }
    void fill(int64_t y, int64_t x1, int64_t x2) {
        if constexpr (Inside) {
            if (x1 <= x2) store_.fill(inside_span(x1, y, x2 - x1 + 1), x2 - x1 + 1);
            return;
        }
        if (!view_.has_row(y)) return;
        const ColumnRange c = clip_columns(view_, x1, x2);
        if (c.empty()) return;
        store_.fill(span_cursor(ctx_, static_cast<int>(c.x1), static_cast<int>(y), c.count()),
                    c.count());
    }
    void ends(int64_t y, int64_t x1, int64_t x2) {
        if (!view_.has_row(y)) return;
        if (view_.has_column(x1)) store_.put(cursor_at(ctx_, static_cast<int>(x1), static_cast<int>(y)));
        if (view_.has_column(x2)) store_.put(cursor_at(ctx_, static_cast<int>(x2), static_cast<int>(y)));
    }

    // The row table and pixel size are read once: every store through a
    // byte pointer would otherwise make the compiler read them again.
    Cursor inside_span(int64_t x, int64_t y, int64_t n) const {
#if defined(VQ_CHECK_ROWS)
        return span_cursor(ctx_, static_cast<int>(x), static_cast<int>(y), n);
#else
        (void)n;
        return {rows_[y] + x * bytes_per_pixel_, static_cast<int>(x), static_cast<int>(y)};
#endif
    }

    const GfxContext *ctx_;
    Store store_;
    bool filled_;
    ViewBounds view_;
    uint8_t *const *rows_;
    int64_t bytes_per_pixel_;
    int64_t lower_row_, upper_row_;
};

// The midpoint walk: integer additions per row after the set-up, with 64-bit
// error terms. Each step either moves both halves one row outwards (while
// the error stays positive) or narrows the span by one pixel on each side.
template <typename Spans>
void walk_figure(Spans &spans, int64_t cx, int64_t cy, Radii r) {
    int64_t xl = trunc_to_int64(static_cast<double>(cx) - r.x);
    int64_t xr = trunc_to_int64(static_cast<double>(cx) + r.x);
    if (r.y == 0) {
        spans.line(cy, xl, xr);
        return;
    }
    spans.centre(cy, xl, xr);
    const int64_t a2 = trunc_to_int64(static_cast<double>(r.x) * r.x);
    const int64_t b2 = trunc_to_int64(static_cast<double>(r.y) * r.y);
    int64_t err = trunc_to_int64(static_cast<double>(b2) * r.x);
    int64_t step_x = 2 * err;
    int64_t step_y = 0;
    int64_t y_down = cy, y_up = cy;
    for (int64_t n = trunc_to_int64(r.x); n > 0;) {
        bool narrow = true;
        if (err > 0) {
            ++y_down;
            --y_up;
            step_y += 2 * a2;
            err -= step_y;
            narrow = err <= 0;
        }
        if (narrow) {
            --n;
            ++xl;
            --xr;
            step_x -= 2 * b2;
            err += step_x;
        }
        spans.lower(y_down, xl, xr);
        spans.upper(y_up, xl, xr);
    }
}

struct RowRange {
    int64_t first, last;
};

// The bounding box of the walk, one pixel generous, for the visibility test
// made before the lock is taken.
struct FigureBox {
    int64_t x1, y1, x2, y2;
};
FigureBox figure_box(int64_t cx, int64_t cy, Radii r) {
    const double ax = std::fabs(r.x) + 1, ay = std::fabs(r.y) + 1;
    return {trunc_to_int64(cx - ax), trunc_to_int64(cy - ay), trunc_to_int64(cx + ax), trunc_to_int64(cy + ay)};
}
bool box_may_show(const ViewBounds &view, const FigureBox &b) { return view.meets(b.x1, b.y1, b.x2, b.y2); }
bool figure_may_show(const ViewBounds &view, int64_t cx, int64_t cy, Radii r) {
    return box_may_show(view, figure_box(cx, cy, r));
}
// Every span of the walk lies inside the view.
bool box_inside(const ViewBounds &view, const FigureBox &b) {
    return view.contains(b.x1, b.y1) && view.contains(b.x2, b.y2);
}

// `with_store` is with_pixel_store or, on a fast path, with_plain_store.
template <typename WithStore>
void draw_full_figure(GfxContext *ctx, uint32_t colour, DevicePoint centre, Radii r, bool filled,
                      WithStore with_store) {
    const ViewBounds view = ViewBounds::of(ctx);
    const FigureBox box = figure_box(centre.x, centre.y, r);
    if (view.empty() || !box_may_show(view, box)) return;
    const bool inside = !(ctx->flags & CF_GENERAL_PATHS) && box_inside(view, box);
    ScreenLock lock;
    with_store(ctx, colour, [&](auto store) {
        if (inside) {
            FigureSpans<decltype(store), true> spans(ctx, store, filled, centre.y);
            walk_figure(spans, centre.x, centre.y, r);
        } else {
            FigureSpans<decltype(store)> spans(ctx, store, filled, centre.y);
            walk_figure(spans, centre.x, centre.y, r);
        }
    });
    int64_t first = trunc_to_int64(centre.y - static_cast<double>(r.y));
    int64_t last = trunc_to_int64(centre.y + static_cast<double>(r.y));
    if (clamp_rows_to_view(view, first, last))
        mark_rows_dirty(ctx, static_cast<int>(first), static_cast<int>(last));
}

// True when the view, with two pixels to spare for the walk's rounding,
// lies inside the figure; the figure is convex, so its corners tell. A
// centre held at the device limit may lie anywhere beyond it: no answer.
bool view_inside_figure(const ViewBounds &view, DevicePoint centre, Radii r) {
    constexpr int64_t SPARE = 2;
    if (std::abs(centre.x) >= DEVICE_COORD_LIMIT || std::abs(centre.y) >= DEVICE_COORD_LIMIT) return false;
    const double rx = std::fabs(r.x), ry = std::fabs(r.y);
    for (int64_t x : {view.left - SPARE, view.right - 1 + SPARE}) {
        for (int64_t y : {view.top - SPARE, view.bottom - 1 + SPARE}) {
            const double dx = static_cast<double>(x - centre.x) / rx;
            const double dy = static_cast<double>(y - centre.y) / ry;
            if (!(dx * dx + dy * dy < 1)) return false;
        }
    }
    return true;
}

// A figure too large for the walk. Where it covers the view, filled it
// paints every row of the view and outlined it shows nothing; one whose
// edge crosses the view is not drawn.
void draw_oversized_figure(GfxContext *ctx, uint32_t colour, DevicePoint centre, Radii r, bool filled) {
    const ViewBounds view = ViewBounds::of(ctx);
    if (!filled || view.empty() || !view_inside_figure(view, centre, r)) return;
    ScreenLock lock;
    with_pixel_store(ctx, colour, [&](auto store) {
        FigureSpans<decltype(store)> spans(ctx, store, true, centre.y);
        for (int64_t y = view.top; y < view.bottom; ++y) spans.line(y, view.left, view.right - 1);
    });
    mark_rows_dirty(ctx, static_cast<int>(view.top), static_cast<int>(view.bottom - 1));
}

// ---- Arcs -------------------------------------------------------------

float add_turn(float angle) { return static_cast<float>(angle + TWO_PI); }

// Brings end to at least start, then start to within one turn below end,
// one turn at a time in float as callers expect. A gap of millions of
// turns is first closed in one jump, and a turn too small to change a huge
// angle ends the loop instead of repeating for ever.
void order_angles(float &start, float &end) {
    constexpr double JUMP_TURNS = 1 << 20;
    if (start > end) {
        const double turns = std::floor((static_cast<double>(start) - end) / TWO_PI);
        if (turns > JUMP_TURNS) end = static_cast<float>(end + turns * TWO_PI);
        while (end < start) {
            const float next = add_turn(end);
            if (next == end) break;
            end = next;
        }
    }
    const double turns = std::floor((static_cast<double>(end) - start) / TWO_PI) - 1;
    if (turns > JUMP_TURNS) start = static_cast<float>(start + turns * TWO_PI);
    // Compared in float: an end at the float nearest 2*pi (just above the
    // true value) with start 0 is one whole turn, not more.
    while (end - start > TWO_PI_FLOAT) {
        const float next = add_turn(start);
        if (next == start) break;
        start = next;
    }
}

void draw_arc(GfxContext *ctx, uint32_t colour, DevicePoint centre, Radii r, float start,
              float end) {
    order_angles(start, end);
    const float step =
        static_cast<float>(1.0 / (std::sqrt(static_cast<double>(r.x)) *
                                  std::sqrt(static_cast<double>(r.y)) * 1.5));
    const float limit = static_cast<float>(static_cast<double>(end) + step / 2.0);
    const ViewBounds view = ViewBounds::of(ctx);
    if (view.empty() || !(start < limit) || !figure_may_show(view, centre.x, centre.y, r)) return;
    int64_t y_min = centre.y, y_max = centre.y;
    {
        ScreenLock lock;
        with_pixel_store(ctx, colour, [&](auto store) {
            for (float angle = start; angle < limit;) {
                const ArcOffset o = arc_point(angle, r.x, r.y);
                const int64_t x = static_cast<int64_t>(centre.x) + o.x;
                const int64_t y = static_cast<int64_t>(centre.y) - o.y;
                if (view.contains(x, y))
                    store.put(cursor_at(ctx, static_cast<int>(x), static_cast<int>(y)));
                y_min = std::min(y_min, y);
                y_max = std::max(y_max, y);
                const float next = angle + step;
                if (!(next > angle)) break;  // the step vanished beside the angle
                angle = next;
            }
        });
        if (clamp_rows_to_view(view, y_min, y_max))
            mark_rows_dirty(ctx, static_cast<int>(y_min), static_cast<int>(y_max));
    }
}

// A pie edge: a solid line from the user centre to the arc's end at
// `angle`, in the caller's colour argument; it leaves the last point there.
void draw_pie_edge(void *image, float x, float y, float angle, Radii r, uint32_t colour,
                   uint32_t flags) {
    const ArcOffset o = arc_point(angle, r.x, r.y);
    const float ex = static_cast<float>(trunc_to_int32(static_cast<double>(x) + o.x));
    const float ey = static_cast<float>(trunc_to_int32(static_cast<double>(y) - o.y));
    gfx_line(image, x, y, ex, ey, colour, 0, SOLID_STYLE, flags & ~COORD_MASK);
}

}  // namespace

ArcOffset arc_point(float angle, float rx, float ry) {
    const float ox = static_cast<float>(std::cos(static_cast<double>(angle)) * rx);
    const float oy = static_cast<float>(std::sin(static_cast<double>(angle)) * ry);
    return {round_to_device(ox), round_to_device(oy)};
}

namespace {

[[gnu::noinline]] void draw_ellipse_generally(void *image, float x, float y, float radius, uint32_t colour,
                                              float aspect, float start, float end, int fill, uint32_t flags) {
    GfxContext *ctx = primitive_context(image);
    if (!ctx) return;
    const uint32_t c = primitive_colour(ctx, colour, flags, ctx->fore_color);
    resolve_relative(ctx, flags & COORD_MASK, &x, &y, nullptr, nullptr);
    const DevicePoint centre = to_device(ctx, x, y);
    const Radii r = radii_for(ctx, radius, aspect);
    if (!finite_radii(r)) return;

    if (start == 0 && bits_of(end) == FULL_TURN_BITS) {
        if (walkable_radii(r)) draw_full_figure(ctx, c, centre, r, fill != 0, [](GfxContext *target, uint32_t colour_, auto &&body) { with_pixel_store(target, colour_, body); });
        else draw_oversized_figure(ctx, c, centre, r, fill != 0);
        return;
    }
    if (!walkable_radii(r) || !std::isfinite(start) || !std::isfinite(end)) return;
    if (start < 0) {
        start = -start;
        draw_pie_edge(image, x, y, start, r, colour, flags);
    }
    if (end < 0) {
        end = -end;
        draw_pie_edge(image, x, y, end, r, colour, flags);
    }
    // The pie edges chose their own routines; the arc's colour is the same.
    choose_pixel_routines(ctx, c);
    draw_arc(ctx, c, centre, r, start, end);
}

}  // namespace

// A whole figure on the bound screen in its own colour, with a centre that
// needs no clamping, skips the general set-up.
extern "C" void gfx_ellipse(void *image, float x, float y, float radius, uint32_t colour,
                            float aspect, float start, float end, int fill, uint32_t flags) {
    if (!(radius > 0)) return;
    const auto [ctx, state] = plain_screen(image);
    int32_t rx, ry;
    if (!ctx || start != 0 || bits_of(end) != FULL_TURN_BITS || !resolve_and_round_unclamped(ctx, flags, x, y, rx, ry))
        return draw_ellipse_generally(image, x, y, radius, colour, aspect, start, end, fill, flags);
    const bool absolute = ctx->flags & CF_VIEW_ABSOLUTE;
    const DevicePoint centre{absolute ? rx : rx + ctx->view_left, absolute ? ry : ry + ctx->view_top};
    const Radii r = radii_for(ctx, radius, aspect == 0 ? state->aspect : aspect);
    if (!finite_radii(r)) return;
    const uint32_t c = plain_colour(ctx, colour, flags, ctx->fore_color);
    if (!walkable_radii(r)) {
        choose_pixel_routines(ctx, c);
        return draw_oversized_figure(ctx, c, centre, r, fill != 0);
    }
    draw_full_figure(ctx, c, centre, r, fill != 0,
                     [](GfxContext *target, uint32_t colour_, auto &&body) { with_plain_store(target, colour_, body); });
}

}  // namespace vq

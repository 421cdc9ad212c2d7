// The view as a half-open rectangle in 64-bit device coordinates, and the
// one place where primitives clip against it.
#pragma once

#include <cstdint>

#include "gfx/core/context_record.h"
#include "vq/state.h"

namespace vq {

struct ViewBounds {
    int64_t left, top;
    int64_t right, bottom;  // exclusive

    static ViewBounds of(const GfxContext *ctx) {
        return {ctx->view_left, ctx->view_top,
                static_cast<int64_t>(ctx->view_left) + ctx->view_width,
                static_cast<int64_t>(ctx->view_top) + ctx->view_height};
    }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int64_t x, int64_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    bool has_row(int64_t y) const { return y >= top && y < bottom; }
    bool has_column(int64_t x) const { return x >= left && x < right; }
    // True when the closed rectangle x1..x2, y1..y2 shares a pixel with the view.
    bool meets(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
        return x1 < right && x2 >= left && y1 < bottom && y2 >= top;
    }
};

// A span x1..x2 (inclusive) cut to the view's columns; empty when x1 > x2.
struct ColumnRange {
    int64_t x1, x2;
    bool empty() const { return x1 > x2; }
    int64_t count() const { return x2 - x1 + 1; }
};
inline ColumnRange clip_columns(const ViewBounds &view, int64_t x1, int64_t x2) {
    return {x1 > view.left ? x1 : view.left, x2 < view.right - 1 ? x2 : view.right - 1};
}

// A line in drawing order: (ax, ay) is where drawing starts.
struct LineEnds {
    int32_t ax, ay, bx, by;
};

// Outcode clipping against the view with the slope in floating point and
// intersections truncated toward zero. On success both ends lie inside the
// view; an end that lay outside and was cut becomes the drawing start.
// Returns false when nothing of the line is visible.
bool clip_line_by_cuts(const ViewBounds &view, LineEnds &line);
// Lines wholly inside the view, the common case, are settled inline.
inline bool clip_line_to_view(const ViewBounds &view, LineEnds &line) {
    if (!view.empty() && view.contains(line.ax, line.ay) && view.contains(line.bx, line.by)) return true;
    return clip_line_by_cuts(view, line);
}

// The rows first..last (either order) cut to the view's rows; false when
// none is left.
bool clamp_rows_to_view(const ViewBounds &view, int64_t &first, int64_t &last);

}  // namespace vq

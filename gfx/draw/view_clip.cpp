#include "gfx/draw/view_clip.h"

#include <algorithm>
#include <utility>

#include "gfx/draw/draw_math.h"

namespace vq {

namespace {

enum : unsigned { OUT_LEFT = 1, OUT_RIGHT = 2, OUT_BELOW = 4, OUT_ABOVE = 8 };

unsigned outcode(const ViewBounds &view, int64_t x, int64_t y) {
    unsigned code = 0;
    if (x < view.left) code |= OUT_LEFT;
    else if (x >= view.right) code |= OUT_RIGHT;
    if (y >= view.bottom) code |= OUT_BELOW;
    else if (y < view.top) code |= OUT_ABOVE;
    return code;
}

// Exact arithmetic needs at most one cut per view edge and end; rounding can
// add a few more. A line still not settled after this many cuts only grazes
// a corner of the view and is dropped rather than cut for ever.
constexpr int MAX_CUTS = 16;

}  // namespace

bool clip_line_by_cuts(const ViewBounds &view, LineEnds &line) {
    if (view.empty()) return false;
    // Worked on in locals: the ends move on every cut.
    int32_t ax = line.ax, ay = line.ay, bx = line.bx, by = line.by;
    for (int cut = 0; cut < MAX_CUTS; ++cut) {
        unsigned ca = outcode(view, ax, ay);
        unsigned cb = outcode(view, bx, by);
        if ((ca | cb) == 0) {
            line = {ax, ay, bx, by};
            return true;
        }
        if (ca & cb) return false;
        if (ca == 0) {
            std::swap(ax, bx);
            std::swap(ay, by);
            std::swap(ca, cb);
        }
        const double dx = static_cast<double>(bx) - ax;
        const double dy = static_cast<double>(by) - ay;
        if (dx != 0 && (dx == dy || dx == -dy)) {
            // A 45-degree line: the slope is exactly 1 or -1, so the cut
            // below is an exact integer (held to 32 bits alike); worked out
            // without its divisions.
            const int64_t sign = dx == dy ? 1 : -1;
            if (ca & (OUT_LEFT | OUT_RIGHT)) {
                const int64_t edge = (ca & OUT_LEFT) ? view.left : view.right - 1;
                ay = trunc_to_int32(static_cast<double>(ay + sign * (edge - ax)));
                ax = static_cast<int32_t>(edge);
            } else {
                const int64_t edge = (ca & OUT_ABOVE) ? view.top : view.bottom - 1;
                ax = trunc_to_int32(static_cast<double>(ax + sign * (edge - ay)));
                ay = static_cast<int32_t>(edge);
            }
            continue;
        }
        const double slope = dx == 0 ? 1.0 : dy / dx;
        if (ca & (OUT_LEFT | OUT_RIGHT)) {
            const int64_t edge = (ca & OUT_LEFT) ? view.left : view.right - 1;
            ay = trunc_to_int32(ay + slope * static_cast<double>(edge - ax));
            ax = static_cast<int32_t>(edge);
        } else {
            const int64_t edge = (ca & OUT_ABOVE) ? view.top : view.bottom - 1;
            if (ax != bx) ax = trunc_to_int32(ax + static_cast<double>(edge - ay) / slope);
            ay = static_cast<int32_t>(edge);
        }
    }
    return false;
}

bool clamp_rows_to_view(const ViewBounds &view, int64_t &first, int64_t &last) {
    if (first > last) std::swap(first, last);
    first = std::max(first, view.top);
    last = std::min(last, view.bottom - 1);
    return first <= last;
}

}  // namespace vq

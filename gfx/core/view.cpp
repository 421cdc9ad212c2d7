// The view: the rectangle of the screen that primitives may touch, in
// relative form (coordinates offset by its origin) or screen-absolute form,
// with an optional border around it and an optional fill.
#include <algorithm>

#include "gfx/core/color.h"
#include "gfx/core/context.h"
#include "gfx/core/coords.h"
#include "gfx/core/pixel_routines.h"
#include "gfx/draw/box.h"

namespace vq {

namespace {

constexpr int32_t OMITTED_COORDINATE = -32768;
constexpr uint32_t ABSOLUTE_FORM = 1;
constexpr int SOLID = 0xFFFF;
constexpr int CLEAR_VIEW = 1;  // the console's clear in its view form

void whole_screen_view(GfxContext *ctx, const GfxState &state) {
    ctx->view_left = ctx->view_top = 0;
    ctx->view_width = state.width;
    ctx->view_height = state.height;
}

// The part of x1..x2, y1..y2 that lies on the screen; an empty part gives a
// view of width or height 0.
void clip_view(GfxContext *ctx, const GfxState &state, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ctx->view_left = std::clamp(x1, 0, state.width);
    ctx->view_top = std::clamp(y1, 0, state.height);
    int64_t right_end = std::min<int64_t>(int64_t{x2} + 1, state.width);
    int64_t bottom_end = std::min<int64_t>(int64_t{y2} + 1, state.height);
    ctx->view_width = static_cast<int32_t>(std::max<int64_t>(0, right_end - ctx->view_left));
    ctx->view_height = static_cast<int32_t>(std::max<int64_t>(0, bottom_end - ctx->view_top));
}

}  // namespace

extern "C" void set_view(int x1, int y1, int x2, int y2, uint32_t fill_colour, uint32_t border_colour, uint32_t flags) {
    GfxState *state = gfx_state();
    if (!state) return;
    GfxContext *ctx = current_context();
    bind_target(ctx, nullptr);
    choose_pixel_routines(ctx, border_colour);
    order_corners(&x1, &y1, &x2, &y2);

    if ((x1 | y1 | x2 | y2) == OMITTED_COORDINATE) {
        ctx->flags &= ~CF_VIEW_SET;
        whole_screen_view(ctx, *state);
        return;
    }
    ctx->flags |= CF_VIEW_SET;
    if (flags & ABSOLUTE_FORM) ctx->flags |= CF_VIEW_ABSOLUTE;
    else ctx->flags &= ~CF_VIEW_ABSOLUTE;

    if (!(flags & COLOR2_ABSENT)) {
        uint32_t border = convert_color(ctx->bytes_per_pixel, border_colour) & state->color_mask;
        whole_screen_view(ctx, *state);
        gfx_box(clamp_device(int64_t{x1} - 1), clamp_device(int64_t{y1} - 1), clamp_device(int64_t{x2} + 1),
                clamp_device(int64_t{y2} + 1), border, 0, SOLID);
    }
    clip_view(ctx, *state, x1, y1, x2, y2);

    if (!(flags & COLOR_ABSENT)) {
        uint32_t back = ctx->back_color;
        ctx->back_color = convert_color(ctx->bytes_per_pixel, fill_colour);
        gfx_clear(CLEAR_VIEW);
        ctx->back_color = back;
    }
}

}  // namespace vq

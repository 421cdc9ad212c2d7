// Colour conversion to the pixel format, and the colour operation (the
// context's foreground and background) with its per-mode rules.
#include "gfx/core/color.h"
#include "gfx/core/context.h"

namespace vq {

namespace {

constexpr int FORE_OMITTED = 1;
constexpr int BACK_OMITTED = 2;

// The colours as the colour operation reports them before changing them.
uint32_t reported_colours(const GfxState &state, const GfxContext &ctx) {
    if (state.depth <= 8) return ctx.fore_color | (ctx.back_color << 16);
    if (state.depth == 16) return expand_rgb565(ctx.fore_color);
    return ctx.fore_color;
}

// Mode 1 has no free colours: the background chooses one of four attribute
// maps (0 -> selection 3 ... 3 -> selection 0) and the foreground sets the
// colour of attribute 0.
void mode1_colours(uint32_t fore, uint32_t back, int flags) {
    if (!(flags & BACK_OMITTED)) gfx_palette(-4 + static_cast<int>(back & 3), 0, 0, 0);
    if (!(flags & FORE_OMITTED)) gfx_palette(0, static_cast<int>(fore), -1, -1);
}

// The EGA-style modes draw in attributes 0-15 and show the background as the
// colour of attribute 0.
void ega_colours(GfxContext *ctx, uint32_t fore, uint32_t back, int flags) {
    if (!(flags & FORE_OMITTED)) ctx->fore_color = fore & 15;
    if (!(flags & BACK_OMITTED)) gfx_palette(0, static_cast<int>(back), -1, -1);
}

}  // namespace

uint32_t expand_rgb565(uint32_t pixel) {
    uint32_t r5 = (pixel >> 11) & 31, g6 = (pixel >> 5) & 63, b5 = pixel & 31;
    uint32_t r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4), b = (b5 << 3) | (b5 >> 2);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

extern "C" uint32_t gfx_color(uint32_t fore, uint32_t back, int flags) {
    GfxState *state = gfx_state();
    if (!state) return 0;
    GfxContext *ctx = current_context();
    uint32_t previous = reported_colours(*state, *ctx);
    switch (state->mode_num) {
    case 1: mode1_colours(fore, back, flags); break;
    case 7:
    case 8:
    case 9: ega_colours(ctx, fore, back, flags); break;
    default:
        if (!(flags & FORE_OMITTED)) ctx->fore_color = convert_color(state->bytes_per_pixel, fore);
        if (!(flags & BACK_OMITTED)) ctx->back_color = convert_color(state->bytes_per_pixel, back);
        break;
    }
    return previous;
}

}  // namespace vq

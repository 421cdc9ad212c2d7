/*
 * Shared opening steps of a primitive: fetch the current context and bind it to the image, then
 * settle the drawing colour and choose pixel routines for it.
 */
#include "gfx/draw/primitive.h"

GfxContext *primitive_context(void *image) {
    GfxContext *ctx = current_context();
    // Null when no graphics state or no current context exists; nothing is bound then.
    if (!gfx_state() || !ctx) return nullptr;
    bind_target(ctx, image);
    return ctx;
}

uint32_t primitive_colour(GfxContext *ctx, uint32_t colour, uint32_t flags,
                          uint32_t absent_colour) {
    const uint32_t c =
        (flags & COLOR_ABSENT) ? absent_colour : convert_color(ctx->bytes_per_pixel, colour);
    choose_pixel_routines(ctx, c);
    return c;
}

// Text drawing: the two glyph sources behind gfx_draw_text.
#pragma once

#include <cstdint>

#include "gfx/core/context.h"

namespace vq {

// A string placed at device position (x, y), the top-left corner of its
// first glyph, in a colour already in the target's format.
struct PlacedText {
    GfxContext *ctx;
    uint32_t colour;
    int64_t x, y;
    const uint8_t *chars;
    int64_t count;
};

// Draws with a built-in font: only the set bits of each glyph are written.
void draw_builtin_text(const PlacedText &text, const FontInfo &font);

// Draws with a caller-supplied font held in an image buffer, handing each
// visible glyph to `combine`. Returns an error number: VQ_ERR_FAILED for a
// font the target cannot use.
int draw_image_font_text(const PlacedText &text, const void *font_image, GfxCombineFn combine,
                         int param1, int param2);

}  // namespace vq

// The selection table of the blitter families: one set of records per family,
// indexed by source class, surface depth and channel order.
#pragma once

#include "gfx/drivers/blitter.h"

namespace vq {

enum BlitSourceClass { BLIT_SOURCE_INDEXED, BLIT_SOURCE_16, BLIT_SOURCE_32, BLIT_SOURCE_CLASSES };
enum BlitSurfaceDepth { BLIT_TO_8, BLIT_TO_15, BLIT_TO_16, BLIT_TO_24, BLIT_TO_32, BLIT_SURFACE_DEPTHS };

struct BlitterSet {
    // [source class][surface depth][red_low]; null where the pair is not
    // supported, or in a wide family where the next narrower one serves it.
    const Blitter *member[BLIT_SOURCE_CLASSES][BLIT_SURFACE_DEPTHS][2];
    const Blitter *color_keyed;
    // The second form of a member, where the family has one; see
    // blitter_set_alternative.
    const Blitter *alternative[BLIT_SOURCE_CLASSES][BLIT_SURFACE_DEPTHS][2];
};

extern const BlitterSet plain_blitters;
extern const BlitterSet sse2_blitters;
extern const BlitterSet avx2_blitters;
extern const BlitterSet avx512_blitters;

// The members that need no conversion; every family uses them.
extern const Blitter blit_straight_copy;

// Palette colour (0x00BBGGRR) to surface pixel, for the indexed members of
// every family. 24- and 32-bit surfaces share one per channel order.
uint32_t blit_colour_to_15_blue_low(uint32_t colour);
uint32_t blit_colour_to_15_red_low(uint32_t colour);
uint32_t blit_colour_to_16_blue_low(uint32_t colour);
uint32_t blit_colour_to_16_red_low(uint32_t colour);
uint32_t blit_colour_to_32_blue_low(uint32_t colour);
uint32_t blit_colour_to_32_red_low(uint32_t colour);

}  // namespace vq

// The plain blitter family: any width, any row repetition.
#include <cstring>

#include "gfx/drivers/blitter_members.h"
#include "gfx/drivers/blitter_pixels.h"

namespace vq {

namespace {

// An empty context for the colour conversions below; the 32-bit narrowing functions they call take
// one but never read it.
const BlitRowContext no_tables{};

// Copies source_pitch bytes, not width times a pixel size, so the whole source row goes across,
// including any bytes past the last pixel; the destination row must have room for that many bytes.
void copy_row(uint8_t *destination, const uint8_t *source, const BlitRowContext &row) {
    std::memcpy(destination, source, static_cast<size_t>(row.source_pitch));
}

// Sets the last field false; in this file only the two 16-bit expansion members, which read the
// expansion table, set it true.
constexpr Blitter plain(const char *name, BlitRowFn convert_row,
                        uint32_t (*convert_colour)(uint32_t) = nullptr) {
    return Blitter{name, BlitFamily::plain, convert_row, convert_colour, false};
}

}  // namespace

// A palette colour is reordered into a framebuffer pixel, then narrowed like any 32-bit source:
// colour 0x00FF0000, full blue, becomes pixel 0x000000FF and then 0x001F, in the low five bits.
uint32_t blit_colour_to_15_blue_low(uint32_t c) { return px32_to_15_blue_low(colour_as_px32(c), no_tables); }
uint32_t blit_colour_to_15_red_low(uint32_t c) { return px32_to_15_red_low(colour_as_px32(c), no_tables); }
uint32_t blit_colour_to_16_blue_low(uint32_t c) { return px32_to_16_blue_low(colour_as_px32(c), no_tables); }
uint32_t blit_colour_to_16_red_low(uint32_t c) { return px32_to_16_red_low(colour_as_px32(c), no_tables); }
// The 32-bit forms need no narrowing: blue-low is the reordered colour, and red-low is the colour
// itself, whose low byte already holds red.
uint32_t blit_colour_to_32_blue_low(uint32_t c) { return colour_as_px32(c); }
uint32_t blit_colour_to_32_red_low(uint32_t c) { return c; }

const Blitter blit_straight_copy = plain("straight copy", copy_row);

namespace {

// Each indexed row maps an index through row.lookup, so the 15- and 16-bit members share one row
// function and differ only in the colour conversion they carry; the 24-bit ones carry the 32-bit
// conversions and store three bytes.
const Blitter indexed_to_15_bl = plain("indexed>15 blue-low plain", convert_row<uint8_t, 2, px8_lookup>, blit_colour_to_15_blue_low);
const Blitter indexed_to_15_rl = plain("indexed>15 red-low plain", convert_row<uint8_t, 2, px8_lookup>, blit_colour_to_15_red_low);
const Blitter indexed_to_16_bl = plain("indexed>16 blue-low plain", convert_row<uint8_t, 2, px8_lookup>, blit_colour_to_16_blue_low);
const Blitter indexed_to_16_rl = plain("indexed>16 red-low plain", convert_row<uint8_t, 2, px8_lookup>, blit_colour_to_16_red_low);
const Blitter indexed_to_24_bl = plain("indexed>24 blue-low plain", convert_row<uint8_t, 3, px8_lookup>, blit_colour_to_32_blue_low);
const Blitter indexed_to_24_rl = plain("indexed>24 red-low plain", convert_row<uint8_t, 3, px8_lookup>, blit_colour_to_32_red_low);
const Blitter indexed_to_32_bl = plain("indexed>32 blue-low plain", convert_row<uint8_t, 4, px8_lookup>, blit_colour_to_32_blue_low);
const Blitter indexed_to_32_rl = plain("indexed>32 red-low plain", convert_row<uint8_t, 4, px8_lookup>, blit_colour_to_32_red_low);

// There is no 16>16 blue-low member, because the table below uses the straight copy for that pair.
const Blitter px16_to_15_bl = plain("16>15 blue-low plain", convert_row<uint16_t, 2, px16_to_15_blue_low>);
const Blitter px16_to_15_rl = plain("16>15 red-low plain", convert_row<uint16_t, 2, px16_to_15_red_low>);
const Blitter px16_to_16_rl = plain("16>16 red-low plain", convert_row<uint16_t, 2, px16_to_16_red_low>);
// The expansion table is filled for the channel order get_blitter was asked
// for, so one member serves both orders.
const Blitter px16_to_24 = {"16>24 plain", BlitFamily::plain, convert_row<uint16_t, 3, px16_expand_by_table>, nullptr, true};
const Blitter px16_to_32 = {"16>32 plain", BlitFamily::plain, convert_row<uint16_t, 4, px16_expand_by_table>, nullptr, true};

// Narrowing keeps each channel's top bits: pixel 0x00FF8040 becomes 0x7E08 in 5:5:5 blue-low, with
// red 0x1F, green 0x10 and blue 0x08.
const Blitter px32_to_15_bl = plain("32>15 blue-low plain", convert_row<uint32_t, 2, px32_to_15_blue_low>);
const Blitter px32_to_15_rl = plain("32>15 red-low plain", convert_row<uint32_t, 2, px32_to_15_red_low>);
const Blitter px32_to_16_bl = plain("32>16 blue-low plain", convert_row<uint32_t, 2, px32_to_16_blue_low>);
const Blitter px32_to_16_rl = plain("32>16 red-low plain", convert_row<uint32_t, 2, px32_to_16_red_low>);
// The source pixel is passed through unchanged, and the three-byte store drops its top byte.
const Blitter px32_to_24_bl = plain("32>24 blue-low plain", convert_row<uint32_t, 3, px32_keep>);
const Blitter px32_to_24_rl = plain("32>24 red-low plain", convert_row<uint32_t, 3, px32_swap_red_blue>);
const Blitter px32_to_32_rl = plain("32>32 red-low plain", convert_row<uint32_t, 4, px32_swap_red_blue>);

const Blitter color_keyed = plain("32 colour-keyed plain", convert_row<uint32_t, 4, px32_clear_top>);

}  // namespace

// Indexed to 8 bits and the same-order 16>16 and 32>32 pairs are straight copies; the alternative
// table is left out, so the language zero-initialises it.
const BlitterSet plain_blitters = {
    {
        {
            {&blit_straight_copy, &blit_straight_copy},
            {&indexed_to_15_bl, &indexed_to_15_rl},
            {&indexed_to_16_bl, &indexed_to_16_rl},
            {&indexed_to_24_bl, &indexed_to_24_rl},
            {&indexed_to_32_bl, &indexed_to_32_rl},
        },
        {
            {nullptr, nullptr},
            {&px16_to_15_bl, &px16_to_15_rl},
            {&blit_straight_copy, &px16_to_16_rl},
            {&px16_to_24, &px16_to_24},
            {&px16_to_32, &px16_to_32},
        },
        {
            {nullptr, nullptr},
            {&px32_to_15_bl, &px32_to_15_rl},
            {&px32_to_16_bl, &px32_to_16_rl},
            {&px32_to_24_bl, &px32_to_24_rl},
            {&blit_straight_copy, &px32_to_32_rl},
        },
    },
    &color_keyed,
};

}  // namespace vq

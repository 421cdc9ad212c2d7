// The emulated VGA DAC write ports: 0x3C7/0x3C8 choose the entry, three
// writes to 0x3C9 give its red, green and blue as 6-bit values.
#include "gfx/core/context.h"
#include "gfx/core/palette.h"

namespace vq {

namespace {

constexpr int NOT_HANDLED = -1;

// The index is always masked with a palette's entry count - 1, so it stays
// below 256, the size of the palette arrays, even when it survives a change
// to a mode with a smaller palette.
DacState dac{0, 0, DAC_FIRST_SHIFT};

// A colour from the DAC, 8-bit channels (6-bit value x 4): with the 256-colour
// default palette it goes through the palette operation; otherwise it
// replaces colour `index` of the mode and every attribute mapped to it.
void apply_dac_colour(GfxState &state, int index, uint32_t accumulator) {
    if (state.default_palette->count == 256) {
        gfx_palette(index, static_cast<int>((accumulator >> 2) & 0x3F3F3F), -1, -1);
        return;
    }
    lock_screen();
    state.reference_palette[index] = accumulator;
    for (int attribute = 0; attribute < (1 << state.depth); ++attribute) {
        if (state.color_map[attribute] != index) continue;
        state.device_palette[attribute] = accumulator;
        if (state.driver && state.driver->set_palette)
            state.driver->set_palette(attribute, accumulator & 0xFF, (accumulator >> 8) & 0xFF, (accumulator >> 16) & 0xFF);
    }
    mark_all_rows_dirty();
    unlock_screen();
}

}  // namespace

DacState &dac_state() { return dac; }

extern "C" int dac_port_write(int port, int value) {
    GfxState *state = gfx_state();
    if (!state || state->depth > 8) return NOT_HANDLED;
    int mask = state->default_palette->count - 1;
    switch (port) {
    case DAC_READ_INDEX:
    case DAC_WRITE_INDEX:
        dac.index = value & mask;
        dac.accumulator = 0;
        dac.shift = DAC_FIRST_SHIFT;
        return 0;
    case DAC_DATA:
        dac.accumulator |= static_cast<uint32_t>(value & 63) << dac.shift;
        dac.shift += 8;
        if (dac.shift > DAC_LAST_SHIFT) {
            apply_dac_colour(*state, dac.index, dac.accumulator);
            dac.accumulator = 0;
            dac.shift = DAC_FIRST_SHIFT;
            dac.index = (dac.index + 1) & mask;
        }
        return 0;
    default:
        return NOT_HANDLED;
    }
}

}  // namespace vq

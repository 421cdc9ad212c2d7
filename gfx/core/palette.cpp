// Palette storage and operations of the paletted modes (depth up to 8):
// per-mode defaults and attribute maps, setting entries one by one or from an
// array, and re-sending the palette to the driver.
#include "gfx/core/palette.h"

#include <algorithm>
#include <span>

#include "gfx/core/context.h"

namespace vq {

namespace {

constexpr int MAX_PALETTE_DEPTH = 8;

// Mode 1's four selectable maps; the background colour picks one.
constexpr uint8_t MODE1_MAPS[4][4] = {{0, 11, 13, 15}, {0, 10, 12, 14}, {0, 3, 5, 7}, {0, 2, 4, 6}};
constexpr uint8_t MODE2_MAP[] = {0, 15};
constexpr uint8_t EGA_MAP[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Mode 9 shows the 16 EGA colours from its 64-colour palette; 20 is the
// brown that colour 6 of the 16-colour table also is.
constexpr uint8_t MODE9_MAP[] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The attribute map of a mode, empty when attribute n shows colour n.
std::span<const uint8_t> attribute_map(int mode_num, int mode1_selection) {
    switch (mode_num) {
    case 1: return MODE1_MAPS[mode1_selection];
    case 2: return MODE2_MAP;
    case 7:
    case 8: return EGA_MAP;
    case 9: return MODE9_MAP;
    default: return {};
    }
}

GfxState *paletted_state() {
    GfxState *state = gfx_state();
    return state && state->depth <= MAX_PALETTE_DEPTH ? state : nullptr;
}

int entry_mask(const GfxState &state) { return state.default_palette->count - 1; }
bool takes_packed_colours(const GfxState &state) { return state.default_palette->count == 256; }
int attribute_count(const GfxState &state) { return 1 << state.depth; }

// Default colour i of the mode as a palette entry 0x00BBGGRR.
uint32_t default_colour(const GfxState &state, int i) {
    const uint8_t *rgb = state.default_palette->rgb + 3 * i;
    return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
}

uint32_t widen_packed(uint32_t packed) {
    return widen_6bit(packed) | (widen_6bit(packed >> 8) << 8) | (widen_6bit(packed >> 16) << 16);
}

// Stores what attribute shows now and tells the driver.
void show_attribute(GfxState &state, int attribute, uint32_t entry) {
    state.device_palette[attribute] = entry;
    if (state.driver && state.driver->set_palette)
        state.driver->set_palette(attribute, entry & 0xFF, (entry >> 8) & 0xFF, (entry >> 16) & 0xFF);
}

// Every attribute starts as its mapped default colour. Modes without a map
// get the identity map stored, so that the DAC write, which finds the
// attributes of a colour through color_map, reaches attribute n for colour n.
void reset_palette(GfxState &state, int attribute) {
    int selection = attribute <= -4 ? 3 : -attribute - 1;
    std::span<const uint8_t> map = attribute_map(state.mode_num, selection);
    int shown = std::min(state.default_palette->count, attribute_count(state));
    for (int i = 0; i < state.default_palette->count; ++i) {
        state.reference_palette[i] = default_colour(state, i);
        if (i >= shown) continue;
        int colour = map.empty() ? i : map[static_cast<size_t>(i)];
        state.color_map[i] = static_cast<uint8_t>(colour);
        show_attribute(state, i, default_colour(state, colour));
    }
}

}  // namespace

void set_palette_entry(int attribute, uint32_t colour) {
    GfxState *state = gfx_state();
    if (!state) return;
    attribute &= entry_mask(*state);
    if (takes_packed_colours(*state)) {
        show_attribute(*state, attribute, widen_packed(colour));
        return;
    }
    int number = static_cast<int>(colour) & entry_mask(*state);
    state->color_map[attribute] = static_cast<uint8_t>(number);
    show_attribute(*state, attribute, state->reference_palette[number]);
}

extern "C" void gfx_palette(int attribute, int colour, int green, int blue) {
    GfxState *state = paletted_state();
    if (!state) return;
    lock_screen();
    if (attribute >= 0) {
        uint32_t value = static_cast<uint32_t>(colour);
        if (green >= 0 && blue >= 0)
            value = (value >> 2) | (static_cast<uint32_t>(green >> 2) << 8) | (static_cast<uint32_t>(blue >> 2) << 16);
        set_palette_entry(attribute, value);
    } else {
        reset_palette(*state, attribute);
    }
    mark_all_rows_dirty();
    unlock_screen();
}

extern "C" void gfx_palette_array(const int32_t *values) {
    GfxState *state = paletted_state();
    if (!state || !values) return;
    lock_screen();
    for (int i = 0; i < attribute_count(*state); ++i) {
        if (values[i] >= 0) set_palette_entry(i, static_cast<uint32_t>(values[i]));
    }
    mark_all_rows_dirty();
    unlock_screen();
}

void resend_palette() {
    GfxState *state = gfx_state();
    if (!state || !state->driver || !state->driver->set_palette) return;
    for (int i = 0; i < 256; ++i) show_attribute(*state, i, state->device_palette[i]);
}

}  // namespace vq

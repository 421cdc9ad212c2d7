// Palette storage, defaults per mode, attribute maps and the emulated DAC.
#pragma once

#include <cstdint>

void set_palette_entry(int attribute, uint32_t colour);
void resend_palette();

// The emulated DAC index and component shift, shared by port reads and
// writes; they survive mode changes.
struct DacState {
    int index;
    uint32_t accumulator;
    int shift;
};
DacState &dac_state();

// A packed 6-bit channel value (0..63) widened to 8 bits.
inline uint8_t widen_6bit(uint32_t v) { return static_cast<uint8_t>((v & 63) * 255 / 63); }

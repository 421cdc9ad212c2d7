// Palette storage, defaults per mode, attribute maps and the emulated DAC.
#pragma once

#include <cstdint>

namespace vq {

void set_palette_entry(int attribute, uint32_t colour);
void resend_palette();

// The emulated DAC ports and the component shift of their data port: the
// first component sits at bit 2 of a palette entry, the third at bit 18.
inline constexpr int DAC_READ_INDEX = 0x3C7;
inline constexpr int DAC_WRITE_INDEX = 0x3C8;
inline constexpr int DAC_DATA = 0x3C9;
inline constexpr int DAC_FIRST_SHIFT = 2;
inline constexpr int DAC_LAST_SHIFT = 18;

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

}  // namespace vq

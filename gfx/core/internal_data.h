// The built-in fonts and default palettes, decoded once from a 12-bit LZW
// stream into one fixed storage block that the mode table points into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vq/state.h"

namespace vq {

inline constexpr size_t INTERNAL_DATA_SIZE = 10742;
inline constexpr size_t INTERNAL_FONT8_OFFSET = 0;
inline constexpr size_t INTERNAL_FONT14_OFFSET = 2048;
inline constexpr size_t INTERNAL_FONT16_OFFSET = 5632;
inline constexpr size_t INTERNAL_PAL2_OFFSET = 9728;
inline constexpr size_t INTERNAL_PAL16_OFFSET = 9734;
inline constexpr size_t INTERNAL_PAL64_OFFSET = 9782;
inline constexpr size_t INTERNAL_PAL256_OFFSET = 9974;

// The decoded storage (all zero until internal_data_init ran).
extern uint8_t internal_data[INTERNAL_DATA_SIZE];

// The records the mode table points at; their data lies in internal_data.
extern const FontInfo font_8x8, font_8x14, font_8x16;
extern const DefaultPalette default_palette_2, default_palette_16, default_palette_64,
    default_palette_256;

// Decodes the built-in block once; later calls do nothing.
void internal_data_init();
// True once the decode has been attempted.
bool internal_data_decoded();

// The compressed block compiled into the library.
extern const uint8_t internal_data_block[];
extern const size_t internal_data_block_size;

}  // namespace vq

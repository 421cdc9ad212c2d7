// The members of the depth routines that come in a plain and a SIMD form.
// Every family gives byte-identical results; the SIMD ones only go faster.
// Nothing here is inline: the AVX2 member is compiled with -mavx2, and an
// inline function emitted there could be picked by the linker for callers on
// processors without AVX2.
#pragma once

#include <cstdint>

namespace vq {

struct PixelFamily {
    const char *name;
    void (*fill16)(uint8_t *address, uint32_t colour, int n);
    void (*fill32)(uint8_t *address, uint32_t colour, int n);
    void (*blend32)(uint8_t *address, uint32_t colour, int n);
};

extern const PixelFamily pixel_family_plain;
// The SIMD families, or null when this build or this processor lacks them.
const PixelFamily *pixel_family_sse2();
const PixelFamily *pixel_family_avx2();

}  // namespace vq

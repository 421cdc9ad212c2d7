// What an OpenGL display asks of the pixel format: the bit counts of the
// colour, depth, stencil and accumulation buffers and the samples, and the
// defaults a start fills in for the counts nobody asked for.
#pragma once

#include <cstdint>

namespace vq {

// 0 in a field means: choose a default.
struct GlAttributes {
    int32_t color_bits, red_bits, green_bits, blue_bits, alpha_bits;
    int32_t depth_bits, stencil_bits;
    int32_t accum_bits, accum_red_bits, accum_green_bits, accum_blue_bits, accum_alpha_bits;
    int32_t samples;
    bool operator==(const GlAttributes &) const = default;
};

// Fills the zero fields of `a` for a mode of `screen_depth` bits and the
// screen flags: colour channels from the colour bits (16: 5, 5, 5, 0;
// 24: 8, 8, 8, 0; 32: 8, 8, 8, 8), accumulation channels likewise (32 bits
// with SF_ACCUM when none were asked for), 16 depth bits, 8 stencil bits
// with SF_STENCIL, 4 samples with SF_MULTISAMPLE.
void gl_defaults(GlAttributes &a, int flags, int screen_depth);

}  // namespace vq

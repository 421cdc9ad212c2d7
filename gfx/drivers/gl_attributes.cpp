/*
 * Fills in the unset fields of a GlAttributes in place: channel widths come from the total colour
 * or accumulation bits, and fixed defaults apply to depth, stencil and samples according to the
 * flags.
 */
#include "gfx/drivers/gl_attributes.h"

#include <algorithm>

#include "vq/vq.h"

namespace vq {

namespace {

// By k = min(3, bytes - 1): the bits of each colour channel, and of alpha.
constexpr int32_t CHANNEL_BITS[4] = {0, 5, 8, 8};
constexpr int32_t ALPHA_BITS[4] = {0, 0, 0, 8};

// -1 for no bits at all.
int byte_index(int32_t bits) { return std::min(3, (bits + 7) / 8 - 1); }

void fill_channels(int k, int32_t &red, int32_t &green, int32_t &blue, int32_t &alpha) {
    if (!red) red = CHANNEL_BITS[k];
    if (!green) green = CHANNEL_BITS[k];
    if (!blue) blue = CHANNEL_BITS[k];
    if (!alpha) alpha = ALPHA_BITS[k];
}

}  // namespace

void gl_defaults(GlAttributes &a, int flags, int screen_depth) {
    if (!a.color_bits) {
        a.color_bits = a.red_bits + a.green_bits + a.blue_bits + a.alpha_bits;
        if (!a.color_bits) a.color_bits = screen_depth;
    }
    // For example, 16 colour bits give k = (16 + 7) / 8 - 1 = 1, so unset channels become 5 bits
    // and alpha 0. A total of 0 bits gives k = -1, and the channels stay untouched.
    int k = byte_index(a.color_bits);
    if (k >= 0) fill_channels(k, a.red_bits, a.green_bits, a.blue_bits, a.alpha_bits);

    if (!a.accum_bits) a.accum_bits = a.accum_red_bits + a.accum_green_bits + a.accum_blue_bits + a.accum_alpha_bits;
    k = byte_index(a.accum_bits);
    if (k >= 0) {
        fill_channels(k, a.accum_red_bits, a.accum_green_bits, a.accum_blue_bits, a.accum_alpha_bits);
    } else if (flags & SF_ACCUM) {
        a.accum_bits = 32;
        fill_channels(3, a.accum_red_bits, a.accum_green_bits, a.accum_blue_bits, a.accum_alpha_bits);
    }

    if (!a.depth_bits) a.depth_bits = 16;
    if (!a.stencil_bits && (flags & SF_STENCIL)) a.stencil_bits = 8;
    if (!a.samples && (flags & SF_MULTISAMPLE)) a.samples = 4;
}

}  // namespace vq

// The SSE2 blitter family: the plain members' output, a vector of pixels at
// a time. Chosen only for widths in multiples of four without row repetition.
#include <emmintrin.h>

#include "gfx/drivers/blitter_members.h"
#include "gfx/drivers/blitter_pixels.h"

namespace vq {

namespace {

using Vec = __m128i;
using VecFn = Vec (*)(Vec);

// Unaligned loads and stores, so neither row needs 16-byte alignment.
inline Vec load(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const Vec *>(p)); }
inline void store(uint8_t *p, Vec v) { _mm_storeu_si128(reinterpret_cast<Vec *>(p), v); }
inline Vec splat(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
inline Vec splat16(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }

// 32-bit lanes, 0x??RRGGBB in; 5:5:5 or 5:6:5 out in the low 16 bits.
// Each lane is two 16-bit words, blue's top five bits in the low one and
// red's in the high one, so one multiply-add puts both in place, scaled up
// by eight; green is moved by a shift, and a last shift removes the scale.
template <int BlueScale, int RedScale, uint32_t GreenMask, int GreenShift>
inline Vec v32_narrow(Vec p) {
    // Keeps bits 3-7 of each 16-bit word, which are blue's top five bits in the low word and red's
    // in the high one; the pixel's top byte is dropped.
    const Vec red_blue = _mm_and_si128(p, splat(0x00F800F8));
    // Sums low word times BlueScale and high word times RedScale into one 32-bit lane; the words
    // are at most 0xF8, so the signed products fit. For 0x00FF8040 in 5:5:5 blue-low, 0x40 + 0xF8
    // * 1024 = 0x3E040.
    const Vec moved = _mm_madd_epi16(red_blue, splat(uint32_t(RedScale) << 16 | BlueScale));
    // Green's top five or six bits end up eight times too high, like the other channels: 0x8040 &
    // 0xF800 = 0x8000, shifted to 0x1000.
    const Vec green = _mm_srli_epi32(_mm_and_si128(p, splat(GreenMask)), GreenShift);
    // The channels sit in disjoint bits, so OR joins them: 0x3E040 | 0x1000 = 0x3F040, shifted to
    // 0x7E08, as px32_to_15_blue_low gives. Every result is below 0x10000.
    return _mm_srli_epi32(_mm_or_si128(moved, green), 3);
}
// A scale of 1 keeps its channel at the bottom; 1 << 10 or 1 << 11 lifts the other past a five- or
// six-bit green.
inline Vec v32_to_15_blue_low(Vec p) { return v32_narrow<1, 1 << 10, 0xF800, 3>(p); }
inline Vec v32_to_15_red_low(Vec p) { return v32_narrow<1 << 10, 1, 0xF800, 3>(p); }
inline Vec v32_to_16_blue_low(Vec p) { return v32_narrow<1, 1 << 11, 0xFC00, 2>(p); }
inline Vec v32_to_16_red_low(Vec p) { return v32_narrow<1 << 11, 1, 0xFC00, 2>(p); }
inline Vec v32_keep(Vec p) { return p; }
inline Vec v32_swap_red_blue(Vec p) {
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(p, splat(0xFF00FF00)),
                                     _mm_and_si128(_mm_slli_epi32(p, 16), splat(0xFF0000))),
                        _mm_and_si128(_mm_srli_epi32(p, 16), splat(0xFF)));
}
inline Vec v32_clear_top(Vec p) { return _mm_and_si128(p, splat(0xFFFFFF)); }

// 16-bit lanes, 5:6:5 red on top in.
inline Vec v16_to_15_blue_low(Vec p) {
    // Blue stays; red and green shift down one bit, which drops green's lowest bit: 0xFFFF becomes
    // 0x7FFF.
    return _mm_or_si128(_mm_and_si128(p, splat16(0x1F)), _mm_and_si128(_mm_srli_epi16(p, 1), splat16(0x7FE0)));
}
inline Vec v16_to_15_red_low(Vec p) {
    // The logical shift by 11 leaves nothing above red, so red needs no mask.
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_slli_epi16(p, 10), splat16(0x7C00)),
                                     _mm_and_si128(_mm_srli_epi16(p, 1), splat16(0x3E0))),
                        _mm_srli_epi16(p, 11));
}
inline Vec v16_to_16_red_low(Vec p) {
    // Shifting left by 11 pushes everything but blue out of the 16-bit lane, so only green needs a
    // mask.
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(p, 11), _mm_and_si128(p, splat16(0x7E0))),
                        _mm_srli_epi16(p, 11));
}
// 16-bit pixels zero-extended in 32-bit lanes in, surface 32-bit pixels out.
inline Vec v16_expand_blue_low(Vec p) {
    // Blue goes from bits 0-4 to 3-7, green from 5-10 to 10-15 and red from 11-15 to 19-23, so
    // 0xFFFF becomes 0x00F8FCF8.
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_slli_epi32(p, 3), splat(0xF8)),
                                     _mm_and_si128(_mm_slli_epi32(p, 5), splat(0xFC00))),
                        _mm_and_si128(_mm_slli_epi32(p, 8), splat(0xF80000)));
}
inline Vec v16_expand_red_low(Vec p) {
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_slli_epi32(p, 19), splat(0xF80000)),
                                     _mm_and_si128(_mm_slli_epi32(p, 5), splat(0xFC00))),
                        _mm_and_si128(_mm_srli_epi32(p, 8), splat(0xF8)));
}

// Two vectors of 32-bit lanes holding values below 0x10000, as eight 16-bit
// lanes. SSE2 packs with signed saturation only, so the values are first
// sign-extended from 16 bits, which the pack then returns unchanged.
inline Vec pack_low_halves(Vec a, Vec b) {
    // Sign-extends the low half: 0xF800 becomes -2048, which the pack keeps as 0xF800, where 63488
    // would saturate to 0x7FFF. Bits above the low 16 are discarded.
    a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
    b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
    return _mm_packs_epi32(a, b);
}

// Four 32-bit pixels as their low three bytes each, in the low 12 bytes.
inline Vec compact_24(Vec p) {
    const Vec x = _mm_and_si128(p, splat(0xFFFFFF));
    // In each 64-bit half, low3 keeps the first pixel in bytes 0-2, and next3 keeps bytes 3-5,
    // where the 8-bit shift moves the second pixel.
    const Vec low3 = _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF);
    const Vec next3 = _mm_set_epi32(0xFFFF, static_cast<int>(0xFF000000), 0xFFFF, static_cast<int>(0xFF000000));
    // Each 64-bit half: pixel 0's bytes, then pixel 1's right after them.
    const Vec y = _mm_or_si128(_mm_and_si128(x, low3), _mm_and_si128(_mm_srli_epi64(x, 8), next3));
    // The low half's six bytes stay at bytes 0-5, the high half's move to bytes 6-11, and bytes
    // 12-15 are zero.
    return _mm_or_si128(_mm_move_epi64(y), _mm_slli_si128(_mm_unpackhi_epi64(y, _mm_setzero_si128()), 6));
}

// Sixteen pixels (four vectors) as 48 contiguous bytes.
inline void store_24x16(uint8_t *d, Vec a, Vec b, Vec c, Vec e) {
    a = compact_24(a);
    b = compact_24(b);
    c = compact_24(c);
    e = compact_24(e);
    // Each compacted vector has twelve bytes and zeros above them, so ORs join them: a and b's
    // first four bytes, then b's last eight and c's first eight, then c's last four and all of e,
    // 48 bytes in all.
    store(d, _mm_or_si128(a, _mm_slli_si128(b, 12)));
    store(d + 16, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    store(d + 32, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(e, 4)));
}

template <VecFn F>
void group32_to_16(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    store(d, pack_low_halves(F(load(s)), F(load(s + 16))));
}
template <VecFn F>
void group32_to_24(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    store_24x16(d, F(load(s)), F(load(s + 16)), F(load(s + 32)), F(load(s + 48)));
}
template <VecFn F>
void group32_to_32(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    store(d, F(load(s)));
}
template <VecFn F>
void group16_to_16(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    store(d, F(load(s)));
}
// Eight 16-bit pixels become two vectors of zero-extended 32-bit lanes, giving 32 bytes out.
template <VecFn F>
void group16_to_32(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    const Vec p = load(s);
    const Vec zero = _mm_setzero_si128();
    store(d, F(_mm_unpacklo_epi16(p, zero)));
    store(d + 16, F(_mm_unpackhi_epi16(p, zero)));
}
template <VecFn F>
void group16_to_24(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    const Vec p = load(s), q = load(s + 16);
    const Vec zero = _mm_setzero_si128();
    store_24x16(d, F(_mm_unpacklo_epi16(p, zero)), F(_mm_unpackhi_epi16(p, zero)),
                F(_mm_unpacklo_epi16(q, zero)), F(_mm_unpackhi_epi16(q, zero)));
}

// Palette lookups have no vector form in SSE2: four scalar lookups fill a
// vector, which is stored in one go.
inline Vec lookup4(const uint8_t *s, const uint32_t *lookup) {
    // _mm_set_epi32 fills from the highest lane down, so the entry for s[0] lands in lane 0, the
    // lowest address when stored.
    return _mm_set_epi32(static_cast<int>(lookup[s[3]]), static_cast<int>(lookup[s[2]]),
                         static_cast<int>(lookup[s[1]]), static_cast<int>(lookup[s[0]]));
}
// Eight indices give eight 16-bit pixels; the pack keeps only the low 16 bits of each entry.
void group_indexed_to_16(uint8_t *d, const uint8_t *s, const BlitRowContext &row) {
    store(d, pack_low_halves(lookup4(s, row.lookup), lookup4(s + 4, row.lookup)));
}
// Sixteen indices give 48 bytes; compact_24 drops each entry's top byte.
void group_indexed_to_24(uint8_t *d, const uint8_t *s, const BlitRowContext &row) {
    store_24x16(d, lookup4(s, row.lookup), lookup4(s + 4, row.lookup), lookup4(s + 8, row.lookup),
                lookup4(s + 12, row.lookup));
}
void group_indexed_to_32(uint8_t *d, const uint8_t *s, const BlitRowContext &row) {
    store(d, lookup4(s, row.lookup));
}

// Every member here sets the last field false, so none reads the expansion table; the 16>24 and
// 16>32 members below compute the expansion directly, one member per channel order.
constexpr Blitter sse2(const char *name, BlitRowFn convert_row,
                       uint32_t (*convert_colour)(uint32_t) = nullptr) {
    return Blitter{name, BlitFamily::sse2, convert_row, convert_colour, false};
}


// Step is the number of pixels one group writes in whole 16-byte stores: 8 for two-byte pixels, 16
// for three-byte ones (48 bytes) and 4 for four-byte ones. With width 21 and Step 8, pixels 0-15
// go through groups and 16-20 through px8_lookup.
const Blitter indexed_to_15_bl = sse2("indexed>15 blue-low sse2", grouped_row<8, uint8_t, 2, group_indexed_to_16, px8_lookup>, blit_colour_to_15_blue_low);
const Blitter indexed_to_15_rl = sse2("indexed>15 red-low sse2", grouped_row<8, uint8_t, 2, group_indexed_to_16, px8_lookup>, blit_colour_to_15_red_low);
const Blitter indexed_to_16_bl = sse2("indexed>16 blue-low sse2", grouped_row<8, uint8_t, 2, group_indexed_to_16, px8_lookup>, blit_colour_to_16_blue_low);
const Blitter indexed_to_16_rl = sse2("indexed>16 red-low sse2", grouped_row<8, uint8_t, 2, group_indexed_to_16, px8_lookup>, blit_colour_to_16_red_low);
const Blitter indexed_to_24_bl = sse2("indexed>24 blue-low sse2", grouped_row<16, uint8_t, 3, group_indexed_to_24, px8_lookup>, blit_colour_to_32_blue_low);
const Blitter indexed_to_24_rl = sse2("indexed>24 red-low sse2", grouped_row<16, uint8_t, 3, group_indexed_to_24, px8_lookup>, blit_colour_to_32_red_low);
const Blitter indexed_to_32_bl = sse2("indexed>32 blue-low sse2", grouped_row<4, uint8_t, 4, group_indexed_to_32, px8_lookup>, blit_colour_to_32_blue_low);
const Blitter indexed_to_32_rl = sse2("indexed>32 red-low sse2", grouped_row<4, uint8_t, 4, group_indexed_to_32, px8_lookup>, blit_colour_to_32_red_low);

const Blitter px16_to_15_bl = sse2("16>15 blue-low sse2", grouped_row<8, uint16_t, 2, group16_to_16<v16_to_15_blue_low>, px16_to_15_blue_low>);
const Blitter px16_to_15_rl = sse2("16>15 red-low sse2", grouped_row<8, uint16_t, 2, group16_to_16<v16_to_15_red_low>, px16_to_15_red_low>);
const Blitter px16_to_16_rl = sse2("16>16 red-low sse2", grouped_row<8, uint16_t, 2, group16_to_16<v16_to_16_red_low>, px16_to_16_red_low>);
// Each vector expansion is paired with its scalar form as the tail, so the last pixels come out as
// the groups would give them.
const Blitter px16_to_24_bl = sse2("16>24 blue-low sse2", grouped_row<16, uint16_t, 3, group16_to_24<v16_expand_blue_low>, px16_expand_blue_low>);
const Blitter px16_to_24_rl = sse2("16>24 red-low sse2", grouped_row<16, uint16_t, 3, group16_to_24<v16_expand_red_low>, px16_expand_red_low>);
const Blitter px16_to_32_bl = sse2("16>32 blue-low sse2", grouped_row<8, uint16_t, 4, group16_to_32<v16_expand_blue_low>, px16_expand_blue_low>);
const Blitter px16_to_32_rl = sse2("16>32 red-low sse2", grouped_row<8, uint16_t, 4, group16_to_32<v16_expand_red_low>, px16_expand_red_low>);

const Blitter px32_to_15_bl = sse2("32>15 blue-low sse2", grouped_row<8, uint32_t, 2, group32_to_16<v32_to_15_blue_low>, px32_to_15_blue_low>);
const Blitter px32_to_15_rl = sse2("32>15 red-low sse2", grouped_row<8, uint32_t, 2, group32_to_16<v32_to_15_red_low>, px32_to_15_red_low>);
const Blitter px32_to_16_bl = sse2("32>16 blue-low sse2", grouped_row<8, uint32_t, 2, group32_to_16<v32_to_16_blue_low>, px32_to_16_blue_low>);
const Blitter px32_to_16_rl = sse2("32>16 red-low sse2", grouped_row<8, uint32_t, 2, group32_to_16<v32_to_16_red_low>, px32_to_16_red_low>);
const Blitter px32_to_24_bl = sse2("32>24 blue-low sse2", grouped_row<16, uint32_t, 3, group32_to_24<v32_keep>, px32_keep>);
const Blitter px32_to_24_rl = sse2("32>24 red-low sse2", grouped_row<16, uint32_t, 3, group32_to_24<v32_swap_red_blue>, px32_swap_red_blue>);
const Blitter px32_to_32_rl = sse2("32>32 red-low sse2", grouped_row<4, uint32_t, 4, group32_to_32<v32_swap_red_blue>, px32_swap_red_blue>);

const Blitter color_keyed = sse2("32 colour-keyed sse2", grouped_row<4, uint32_t, 4, group32_to_32<v32_clear_top>, px32_clear_top>);

}  // namespace

// Uses the same layout, straight copies and null pairs as plain_blitters, with this family's
// members in place of the plain ones.
const BlitterSet sse2_blitters = {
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
            {&px16_to_24_bl, &px16_to_24_rl},
            {&px16_to_32_bl, &px16_to_32_rl},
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

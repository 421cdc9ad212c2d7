// The AVX2 blitter family: the plain members' output, eight 32-bit lanes at
// a time, with byte shuffles for the 24-bit surfaces and gathers for palette
// lookups. Chosen only for widths in multiples of four without row
// repetition, on processors that report AVX2.
//
// Indexed to 32 bits has two forms: gathers, and plain loads, whichever the
// processor runs faster. Both take a run of 32 attributes below 16 (the
// 16-colour modes) through byte shuffles instead, at the speed of a copy.
#include <immintrin.h>

#include "gfx/drivers/blitter_members.h"
#include "gfx/drivers/blitter_pixels.h"

namespace vq {

namespace {

using Vec = __m256i;
using VecFn = Vec (*)(Vec);

inline Vec load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const Vec *>(p)); }
inline __m128i load128(const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
inline void store(uint8_t *p, Vec v) { _mm256_storeu_si256(reinterpret_cast<Vec *>(p), v); }
inline Vec splat(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
inline Vec splat16(uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }

// 32-bit lanes, 0x??RRGGBB in. Bytes 0 and 2 exchanged; the top byte stays.
inline Vec v32_swap_red_blue(Vec p) {
    const Vec order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,
                                       2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    return _mm256_shuffle_epi8(p, order);
}

// 5:5:5 or 5:6:5 blue-low out in the low 16 bits. After masking each channel
// to the bits it keeps, a byte multiply-add joins blue and green (moved up by
// GreenScale) in the low word of the lane, a word multiply-add adds red
// (moved up by RedScale) above them, and every channel ends scaled up by
// eight, which the last shift removes. No sum comes near a saturation limit.
template <uint32_t KeptBits, int GreenScale, int RedScale>
inline Vec v32_narrow(Vec p) {
    const Vec kept = _mm256_and_si256(p, splat(KeptBits));
    const Vec blue_green = _mm256_maddubs_epi16(kept, splat(1u << 16 | uint32_t(GreenScale) << 8 | 1u));
    const Vec all = _mm256_madd_epi16(blue_green, splat(uint32_t(RedScale) << 16 | 1u));
    return _mm256_srli_epi32(all, 3);
}
inline Vec v32_to_15_blue_low(Vec p) { return v32_narrow<0xF8F8F8, 32, 1 << 10>(p); }
inline Vec v32_to_16_blue_low(Vec p) { return v32_narrow<0xF8FCF8, 64, 1 << 11>(p); }
// Red-low is blue-low of the pixel with red and blue exchanged.
inline Vec v32_to_15_red_low(Vec p) { return v32_to_15_blue_low(v32_swap_red_blue(p)); }
inline Vec v32_to_16_red_low(Vec p) { return v32_to_16_blue_low(v32_swap_red_blue(p)); }
inline Vec v32_clear_top(Vec p) { return _mm256_and_si256(p, splat(0xFFFFFF)); }

// 16-bit lanes, 5:6:5 red on top in.
inline Vec v16_to_15_blue_low(Vec p) {
    return _mm256_or_si256(_mm256_and_si256(p, splat16(0x1F)),
                           _mm256_and_si256(_mm256_srli_epi16(p, 1), splat16(0x7FE0)));
}
inline Vec v16_to_15_red_low(Vec p) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(p, 10), splat16(0x7C00)),
                                           _mm256_and_si256(_mm256_srli_epi16(p, 1), splat16(0x3E0))),
                           _mm256_srli_epi16(p, 11));
}
inline Vec v16_to_16_red_low(Vec p) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(p, 11), _mm256_and_si256(p, splat16(0x7E0))),
                           _mm256_srli_epi16(p, 11));
}
// 16-bit pixels zero-extended in 32-bit lanes in, surface 32-bit pixels out.
inline Vec v16_expand_blue_low(Vec p) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(p, 3), splat(0xF8)),
                                           _mm256_and_si256(_mm256_slli_epi32(p, 5), splat(0xFC00))),
                           _mm256_and_si256(_mm256_slli_epi32(p, 8), splat(0xF80000)));
}
inline Vec v16_expand_red_low(Vec p) {
    return _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_slli_epi32(p, 19), splat(0xF80000)),
                                           _mm256_and_si256(_mm256_slli_epi32(p, 5), splat(0xFC00))),
                           _mm256_and_si256(_mm256_srli_epi32(p, 8), splat(0xF8)));
}

// Two vectors of 32-bit lanes holding values below 0x10000, as sixteen 16-bit
// lanes in pixel order (the pack interleaves the 128-bit halves).
inline Vec pack_low_halves(Vec a, Vec b) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
}

// Byte shuffles that keep three bytes of each 32-bit pixel, packed into the
// low 12 bytes of each 128-bit half: in memory order, or red and blue
// exchanged.
inline Vec keep_three_bytes() {
    return _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                            0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
}
inline Vec keep_three_bytes_swapped() {
    return _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1,
                            2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
}
using ShuffleFn = Vec (*)();

// Thirty-two pixels (four vectors a, b, c, e) as 96 contiguous bytes. After
// the byte shuffle each vector holds six dwords of output (dwords 0-2 and
// 4-6); one dword permute per vector moves them to where the three output
// vectors need them, and blends join neighbours:
//   out0 = a0-a5 b0 b1, out1 = b2-b5 c0-c3, out2 = c4 c5 e0-e5.
template <ShuffleFn Bytes>
inline void store_24x32(uint8_t *d, Vec a, Vec b, Vec c, Vec e) {
    const Vec keep = Bytes();
    a = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(a, keep), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 0, 0));
    b = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(b, keep), _mm256_setr_epi32(2, 4, 5, 6, 0, 0, 0, 1));
    c = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(c, keep), _mm256_setr_epi32(5, 6, 0, 0, 0, 1, 2, 4));
    e = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(e, keep), _mm256_setr_epi32(0, 0, 0, 1, 2, 4, 5, 6));
    store(d, _mm256_blend_epi32(a, b, 0xC0));
    store(d + 32, _mm256_blend_epi32(b, c, 0xF0));
    store(d + 64, _mm256_blend_epi32(c, e, 0xFC));
}

template <VecFn F>
void group32_to_16(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    store(d, pack_low_halves(F(load(s)), F(load(s + 32))));
}
template <ShuffleFn Bytes>
void group32_to_24(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    store_24x32<Bytes>(d, load(s), load(s + 32), load(s + 64), load(s + 96));
}
template <VecFn F>
void group32_to_32(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    store(d, F(load(s)));
}
template <VecFn F>
void group16_to_16(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    store(d, F(load(s)));
}
// Eight 16-bit pixels zero-extended to 32-bit lanes.
inline Vec widen16(const uint8_t *s) { return _mm256_cvtepu16_epi32(load128(s)); }
template <VecFn F>
void group16_to_32(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    store(d, F(widen16(s)));
    store(d + 32, F(widen16(s + 16)));
}
template <VecFn F>
void group16_to_24(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    store_24x32<keep_three_bytes>(d, F(widen16(s)), F(widen16(s + 16)), F(widen16(s + 32)), F(widen16(s + 48)));
}

// Eight palette lookups in one gather.
inline Vec lookup8(const uint8_t *s, const uint32_t *lookup) {
    const Vec index = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s)));
    return _mm256_i32gather_epi32(reinterpret_cast<const int *>(lookup), index, 4);
}
void group_indexed_to_16(uint8_t *d, const uint8_t *s, const BlitRowContext &row) {
    store(d, pack_low_halves(lookup8(s, row.lookup), lookup8(s + 8, row.lookup)));
}
void group_indexed_to_24(uint8_t *d, const uint8_t *s, const BlitRowContext &row) {
    store_24x32<keep_three_bytes>(d, lookup8(s, row.lookup), lookup8(s + 8, row.lookup), lookup8(s + 16, row.lookup),
                lookup8(s + 24, row.lookup));
}

// Thirty-two attributes below 16: each byte plane of colours 0-15 is looked
// up with one in-lane byte shuffle, and the planes are interleaved into
// 32-bit pixels. The interleaves work within 128-bit halves, so the
// attributes are first put in dword order 0 2 4 6 | 1 3 5 7: interleave v
// (0-3) then holds pixels 8v to 8v + 7 in order.
inline void store_16_colours(uint8_t *d, Vec index, const BlitRowContext &row) {
    index = _mm256_permutevar8x32_epi32(index, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    const auto plane = [&](int k) {
        return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(load128(row.planes->bytes[k])), index);
    };
    const Vec b0 = plane(0), b1 = plane(1), b2 = plane(2), b3 = plane(3);
    const Vec low01 = _mm256_unpacklo_epi8(b0, b1), high01 = _mm256_unpackhi_epi8(b0, b1);
    const Vec low23 = _mm256_unpacklo_epi8(b2, b3), high23 = _mm256_unpackhi_epi8(b2, b3);
    store(d, _mm256_unpacklo_epi16(low01, low23));
    store(d + 32, _mm256_unpackhi_epi16(low01, low23));
    store(d + 64, _mm256_unpacklo_epi16(high01, high23));
    store(d + 96, _mm256_unpackhi_epi16(high01, high23));
}

void lookup32_by_gathers(uint8_t *d, const uint8_t *s, const BlitRowContext &row) {
    for (int k = 0; k < 4; ++k) store(d + 32 * k, lookup8(s + 8 * k, row.lookup));
}
// Two colours per 64-bit store.
void lookup32_by_loads(uint8_t *d, const uint8_t *s, const BlitRowContext &row) {
    const uint32_t *lookup = row.lookup;
#pragma GCC unroll 16
    for (int i = 0; i < 32; i += 2) {
        const uint64_t pair = lookup[s[i]] | uint64_t(lookup[s[i + 1]]) << 32;
        std::memcpy(d + 4 * i, &pair, 8);
    }
}

template <BlitGroupFn AnyColours>
void group_indexed_to_32(uint8_t *d, const uint8_t *s, const BlitRowContext &row) {
    const Vec index = load(s);
    if (_mm256_testz_si256(index, _mm256_set1_epi8(static_cast<char>(0xF0))))
        store_16_colours(d, index, row);
    else
        AnyColours(d, s, row);
}

constexpr Blitter avx2(const char *name, BlitRowFn convert_row,
                       uint32_t (*convert_colour)(uint32_t) = nullptr) {
    return Blitter{name, BlitFamily::avx2, convert_row, convert_colour, false};
}

const Blitter indexed_to_15_bl = avx2("indexed>15 blue-low avx2", grouped_row<16, uint8_t, 2, group_indexed_to_16, px8_lookup>, blit_colour_to_15_blue_low);
const Blitter indexed_to_15_rl = avx2("indexed>15 red-low avx2", grouped_row<16, uint8_t, 2, group_indexed_to_16, px8_lookup>, blit_colour_to_15_red_low);
const Blitter indexed_to_16_bl = avx2("indexed>16 blue-low avx2", grouped_row<16, uint8_t, 2, group_indexed_to_16, px8_lookup>, blit_colour_to_16_blue_low);
const Blitter indexed_to_16_rl = avx2("indexed>16 red-low avx2", grouped_row<16, uint8_t, 2, group_indexed_to_16, px8_lookup>, blit_colour_to_16_red_low);
const Blitter indexed_to_24_bl = avx2("indexed>24 blue-low avx2", grouped_row<32, uint8_t, 3, group_indexed_to_24, px8_lookup>, blit_colour_to_32_blue_low);
const Blitter indexed_to_24_rl = avx2("indexed>24 red-low avx2", grouped_row<32, uint8_t, 3, group_indexed_to_24, px8_lookup>, blit_colour_to_32_red_low);
const Blitter indexed_to_32_bl = avx2("indexed>32 blue-low avx2 gathers", grouped_row<32, uint8_t, 4, group_indexed_to_32<lookup32_by_gathers>, px8_lookup>, blit_colour_to_32_blue_low);
const Blitter indexed_to_32_rl = avx2("indexed>32 red-low avx2 gathers", grouped_row<32, uint8_t, 4, group_indexed_to_32<lookup32_by_gathers>, px8_lookup>, blit_colour_to_32_red_low);
const Blitter indexed_to_32_by_loads_bl = avx2("indexed>32 blue-low avx2 loads", grouped_row<32, uint8_t, 4, group_indexed_to_32<lookup32_by_loads>, px8_lookup>, blit_colour_to_32_blue_low);
const Blitter indexed_to_32_by_loads_rl = avx2("indexed>32 red-low avx2 loads", grouped_row<32, uint8_t, 4, group_indexed_to_32<lookup32_by_loads>, px8_lookup>, blit_colour_to_32_red_low);

const Blitter px16_to_15_bl = avx2("16>15 blue-low avx2", grouped_row<16, uint16_t, 2, group16_to_16<v16_to_15_blue_low>, px16_to_15_blue_low>);
const Blitter px16_to_15_rl = avx2("16>15 red-low avx2", grouped_row<16, uint16_t, 2, group16_to_16<v16_to_15_red_low>, px16_to_15_red_low>);
const Blitter px16_to_16_rl = avx2("16>16 red-low avx2", grouped_row<16, uint16_t, 2, group16_to_16<v16_to_16_red_low>, px16_to_16_red_low>);
const Blitter px16_to_24_bl = avx2("16>24 blue-low avx2", grouped_row<32, uint16_t, 3, group16_to_24<v16_expand_blue_low>, px16_expand_blue_low>);
const Blitter px16_to_24_rl = avx2("16>24 red-low avx2", grouped_row<32, uint16_t, 3, group16_to_24<v16_expand_red_low>, px16_expand_red_low>);
const Blitter px16_to_32_bl = avx2("16>32 blue-low avx2", grouped_row<16, uint16_t, 4, group16_to_32<v16_expand_blue_low>, px16_expand_blue_low>);
const Blitter px16_to_32_rl = avx2("16>32 red-low avx2", grouped_row<16, uint16_t, 4, group16_to_32<v16_expand_red_low>, px16_expand_red_low>);

const Blitter px32_to_15_bl = avx2("32>15 blue-low avx2", grouped_row<16, uint32_t, 2, group32_to_16<v32_to_15_blue_low>, px32_to_15_blue_low>);
const Blitter px32_to_15_rl = avx2("32>15 red-low avx2", grouped_row<16, uint32_t, 2, group32_to_16<v32_to_15_red_low>, px32_to_15_red_low>);
const Blitter px32_to_16_bl = avx2("32>16 blue-low avx2", grouped_row<16, uint32_t, 2, group32_to_16<v32_to_16_blue_low>, px32_to_16_blue_low>);
const Blitter px32_to_16_rl = avx2("32>16 red-low avx2", grouped_row<16, uint32_t, 2, group32_to_16<v32_to_16_red_low>, px32_to_16_red_low>);
const Blitter px32_to_24_bl = avx2("32>24 blue-low avx2", grouped_row<32, uint32_t, 3, group32_to_24<keep_three_bytes>, px32_keep>);
const Blitter px32_to_24_rl = avx2("32>24 red-low avx2", grouped_row<32, uint32_t, 3, group32_to_24<keep_three_bytes_swapped>, px32_swap_red_blue>);
const Blitter px32_to_32_rl = avx2("32>32 red-low avx2", grouped_row<8, uint32_t, 4, group32_to_32<v32_swap_red_blue>, px32_swap_red_blue>);

const Blitter color_keyed = avx2("32 colour-keyed avx2", grouped_row<8, uint32_t, 4, group32_to_32<v32_clear_top>, px32_clear_top>);

}  // namespace

const BlitterSet avx2_blitters = {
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
    {
        {
            {nullptr, nullptr},
            {nullptr, nullptr},
            {nullptr, nullptr},
            {nullptr, nullptr},
            {&indexed_to_32_by_loads_bl, &indexed_to_32_by_loads_rl},
        },
    },
};

}  // namespace vq

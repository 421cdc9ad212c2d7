// The AVX-512 blitter family, for the members where it beats AVX2: palette
// lookups by byte permutes over two registers (VBMI), which look up 64
// attributes of any value without gathers, and the narrowing to 15 and 16
// bits, 32 pixels a step. Every other member comes from the AVX2 family.
#include <immintrin.h>

// GCC 12's AVX-512 headers build their "undefined" registers by
// self-initialisation, which its own warnings then report at every inlined
// use; nothing here reads an undefined lane. Clang has neither fault nor the
// second warning's name.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "gfx/drivers/blitter_members.h"
#include "gfx/drivers/blitter_pixels.h"

namespace vq {

namespace {

using Vec = __m512i;

inline Vec load(const uint8_t *p) { return _mm512_loadu_si512(p); }
inline void store(uint8_t *p, Vec v) { _mm512_storeu_si512(p, v); }
inline Vec splat(uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }

// ---- indexed sources -------------------------------------------------------

// The interleaves below work within 128-bit quarters, so each group of 64
// attributes is first permuted: byte 16q + 4v + i takes attribute
// 16v + 4q + i, and interleave v (0-3) then holds pixels 16v to 16v + 15.
alignas(64) constexpr uint8_t QUARTER_ORDER[64] = {
    0, 1, 2, 3, 16, 17, 18, 19, 32, 33, 34, 35, 48, 49, 50, 51,
    4, 5, 6, 7, 20, 21, 22, 23, 36, 37, 38, 39, 52, 53, 54, 55,
    8, 9, 10, 11, 24, 25, 26, 27, 40, 41, 42, 43, 56, 57, 58, 59,
    12, 13, 14, 15, 28, 29, 30, 31, 44, 45, 46, 47, 60, 61, 62, 63,
};

// The byte planes of all 256 colours, four registers each, and of colours
// 0-15 repeated in every quarter, held in registers for a whole row.
struct PlaneTables {
    Vec all[BLIT_LOOKUP_PLANES][4];
    Vec sixteen[BLIT_LOOKUP_PLANES];

    explicit PlaneTables(const BlitLookupPlanes &planes) {
#pragma GCC unroll 4
        for (int k = 0; k < BLIT_LOOKUP_PLANES; ++k) {
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q) all[k][q] = _mm512_load_si512(planes.bytes[k] + 64 * q);
            sixteen[k] = _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<const __m128i *>(planes.bytes[k])));
        }
    }
};

// Bytes k of the colours of 64 attributes. Attributes below 16 (every one
// in the 16-colour modes) need one byte shuffle per plane; others two
// permutes, one per half of the palette, and a blend on the top bit.
inline void look_up_planes(Vec planes[BLIT_LOOKUP_PLANES], Vec index, const PlaneTables &t) {
    if (_mm512_test_epi8_mask(index, _mm512_set1_epi8(static_cast<char>(0xF0))) == 0) {
#pragma GCC unroll 4
        for (int k = 0; k < BLIT_LOOKUP_PLANES; ++k) planes[k] = _mm512_shuffle_epi8(t.sixteen[k], index);
        return;
    }
    const __mmask64 upper_half = _mm512_movepi8_mask(index);
#pragma GCC unroll 4
    for (int k = 0; k < BLIT_LOOKUP_PLANES; ++k)
        planes[k] = _mm512_mask_blend_epi8(upper_half, _mm512_permutex2var_epi8(t.all[k][0], index, t.all[k][1]),
                                           _mm512_permutex2var_epi8(t.all[k][2], index, t.all[k][3]));
}

void indexed_to_32_row(uint8_t *d, const uint8_t *s, const BlitRowContext &row) {
    const PlaneTables tables(*row.planes);
    const Vec order = _mm512_load_si512(QUARTER_ORDER);
    const int bulk = row.width - row.width % 64;
    for (int i = 0; i < bulk; i += 64) {
        Vec b[BLIT_LOOKUP_PLANES];
        look_up_planes(b, _mm512_permutexvar_epi8(order, load(s + i)), tables);
        const Vec low01 = _mm512_unpacklo_epi8(b[0], b[1]), high01 = _mm512_unpackhi_epi8(b[0], b[1]);
        const Vec low23 = _mm512_unpacklo_epi8(b[2], b[3]), high23 = _mm512_unpackhi_epi8(b[2], b[3]);
        uint8_t *out = d + 4 * i;
        store(out, _mm512_unpacklo_epi16(low01, low23));
        store(out + 64, _mm512_unpackhi_epi16(low01, low23));
        store(out + 128, _mm512_unpacklo_epi16(high01, high23));
        store(out + 192, _mm512_unpackhi_epi16(high01, high23));
    }
    convert_pixels<uint8_t, 4, px8_lookup>(d, s, bulk, row.width, row);
}

// ---- 32-bit sources --------------------------------------------------------

// Byte permute indices over a pair of registers holding pixels 0-15 and
// 16-31: byte c of pixel i is byte 4i + c of the pair. Word i of the result
// gets byte Low of pixel i in its low half and byte High in its high half.
template <int Low, int High>
struct PairBytes {
    alignas(64) uint8_t index[64];
    constexpr PairBytes() : index{} {
        for (int i = 0; i < 32; ++i) {
            index[2 * i] = static_cast<uint8_t>(4 * i + Low);
            index[2 * i + 1] = static_cast<uint8_t>(4 * i + High);
        }
    }
};
template <int Low, int High>
inline constexpr PairBytes<Low, High> pair_bytes{};

// Bit by bit: where `mask` is set from `a`, elsewhere from `b`. The result
// takes the register of `a`, a temporary, so the mask needs no copy.
inline Vec select_bits(uint32_t mask, Vec a, Vec b) { return _mm512_ternarylogic_epi32(a, b, splat(mask), 0xE4); }

// Thirty-two 32-bit pixels to 15 or 16 bits. Byte permutes put green over
// the low channel in one word per pixel and the high channel in the top
// byte of another; shifts move each channel's kept bits into place and two
// bit selects join them, without multiplies.
//   Low, High: byte of the channel that goes to the low, high bits (0 blue, 2 red)
//   GreenShift: 5 for a 6-bit green at bit 5, 6 for a 5-bit one
//   HighShift: 0 when the high channel ends at bit 15, 1 at bit 14
template <int Low, int High, int GreenShift, int HighShift>
void group32_to_16(uint8_t *d, const uint8_t *s, const BlitRowContext &) {
    const Vec a = load(s), b = load(s + 64);
    const Vec green_low = _mm512_permutex2var_epi8(a, _mm512_load_si512(pair_bytes<Low, 1>.index), b);
    const Vec high = _mm512_permutex2var_epi8(a, _mm512_load_si512(pair_bytes<High, High>.index), b);
    constexpr uint32_t GREEN = GreenShift == 5 ? 0x07E007E0 : 0x03E003E0;
    constexpr uint32_t HIGH = HighShift == 0 ? 0xF800F800 : 0x7C007C00;
    const Vec low_green = select_bits(GREEN, _mm512_srli_epi16(green_low, GreenShift), _mm512_srli_epi16(green_low, 3));
    store(d, select_bits(HIGH, HighShift ? _mm512_srli_epi16(high, HighShift) : high, low_green));
}

constexpr Blitter avx512(const char *name, BlitRowFn convert_row, uint32_t (*convert_colour)(uint32_t) = nullptr) {
    return Blitter{name, BlitFamily::avx512, convert_row, convert_colour, false};
}

const Blitter indexed_to_32_bl = avx512("indexed>32 blue-low avx512", indexed_to_32_row, blit_colour_to_32_blue_low);
const Blitter indexed_to_32_rl = avx512("indexed>32 red-low avx512", indexed_to_32_row, blit_colour_to_32_red_low);

const Blitter px32_to_15_bl = avx512("32>15 blue-low avx512", grouped_row<32, uint32_t, 2, group32_to_16<0, 2, 6, 1>, px32_to_15_blue_low>);
const Blitter px32_to_15_rl = avx512("32>15 red-low avx512", grouped_row<32, uint32_t, 2, group32_to_16<2, 0, 6, 1>, px32_to_15_red_low>);
const Blitter px32_to_16_bl = avx512("32>16 blue-low avx512", grouped_row<32, uint32_t, 2, group32_to_16<0, 2, 5, 0>, px32_to_16_blue_low>);
const Blitter px32_to_16_rl = avx512("32>16 red-low avx512", grouped_row<32, uint32_t, 2, group32_to_16<2, 0, 5, 0>, px32_to_16_red_low>);

}  // namespace

const BlitterSet avx512_blitters = {
    {
        {
            {nullptr, nullptr},
            {nullptr, nullptr},
            {nullptr, nullptr},
            {nullptr, nullptr},
            {&indexed_to_32_bl, &indexed_to_32_rl},
        },
        {},
        {
            {nullptr, nullptr},
            {&px32_to_15_bl, &px32_to_15_rl},
            {&px32_to_16_bl, &px32_to_16_rl},
            {nullptr, nullptr},
            {nullptr, nullptr},
        },
    },
    nullptr,
};

}  // namespace vq

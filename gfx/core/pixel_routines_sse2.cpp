// The SSE2 family: 16- and 32-bit span fills and the 32-bit blend, four
// pixels (or eight 16-bit pixels) per store. Tails go to the plain family so
// that both share one definition of the result.
#include "gfx/core/pixel_family.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace vq {

namespace {

void fill16(uint8_t *address, uint32_t colour, int n) {
    const __m128i wide = _mm_set1_epi16(static_cast<short>(colour));
    int i = 0;
    for (; i + 8 <= n; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i *>(address + 2 * i), wide);
    pixel_family_plain.fill16(address + 2 * i, colour, n - i);
}

void fill32(uint8_t *address, uint32_t colour, int n) {
    const __m128i wide = _mm_set1_epi32(static_cast<int>(colour));
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i *>(address + 4 * i), wide);
    pixel_family_plain.fill32(address + 4 * i, colour, n - i);
}

// Per channel ((256 - a) * d + a * s) >> 8 in 16-bit lanes: the sum is at
// most 256 * 255, so it neither wraps nor needs a signed shift. The alpha
// lanes are computed too and then replaced by the source's alpha byte.
void blend32(uint8_t *address, uint32_t colour, int n) {
    const __m128i zero = _mm_setzero_si128();
    const short a = static_cast<short>(colour >> 24);
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(256 - a));
    const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    const __m128i weighted_source = _mm_mullo_epi16(source, _mm_set1_epi16(a));
    const __m128i alpha_mask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i source_alpha = _mm_set1_epi32(static_cast<int>(colour & 0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i *p = reinterpret_cast<__m128i *>(address + 4 * i);
        __m128i d = _mm_loadu_si128(p);
        __m128i lo = _mm_unpacklo_epi8(d, zero);
        __m128i hi = _mm_unpackhi_epi8(d, zero);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, inverse), weighted_source), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, inverse), weighted_source), 8);
        __m128i blended = _mm_packus_epi16(lo, hi);
        _mm_storeu_si128(p, _mm_or_si128(_mm_andnot_si128(alpha_mask, blended), source_alpha));
    }
    pixel_family_plain.blend32(address + 4 * i, colour, n - i);
}

const PixelFamily family{"sse2", fill16, fill32, blend32};

}  // namespace

const PixelFamily *pixel_family_sse2() { return __builtin_cpu_supports("sse2") ? &family : nullptr; }

#else

const PixelFamily *pixel_family_sse2() { return nullptr; }

#endif

}  // namespace vq

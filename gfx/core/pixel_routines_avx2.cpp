// The AVX2 family: the SSE2 family's members at twice the width. It pays for
// the blend (eight pixels per multiply) and for long fills; tails go to the
// plain family.
#include "gfx/core/pixel_family.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include <cstdint>

namespace vq {

namespace {

// The pixels to write singly before the first 32-byte boundary: a 256-bit
// store that straddles two cache lines costs nearly two, which made long
// fills of a 16-byte aligned framebuffer a fifth slower than memset. None
// when the pixels themselves are not aligned to their size.
int lead_in(const uint8_t *address, int bytes_per_pixel, int n) {
    const int misalign = static_cast<int>(reinterpret_cast<uintptr_t>(address) % 32);
    if (misalign == 0 || misalign % bytes_per_pixel != 0) return 0;
    const int pixels = (32 - misalign) / bytes_per_pixel;
    return pixels < n ? pixels : n;
}

void fill16(uint8_t *address, uint32_t colour, int n) {
    const __m256i wide = _mm256_set1_epi16(static_cast<short>(colour));
    int i = lead_in(address, 2, n);
    pixel_family_plain.fill16(address, colour, i);
    for (; i + 16 <= n; i += 16) _mm256_storeu_si256(reinterpret_cast<__m256i *>(address + 2 * i), wide);
    pixel_family_plain.fill16(address + 2 * i, colour, n - i);
}

void fill32(uint8_t *address, uint32_t colour, int n) {
    const __m256i wide = _mm256_set1_epi32(static_cast<int>(colour));
    int i = lead_in(address, 4, n);
    pixel_family_plain.fill32(address, colour, i);
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i *>(address + 4 * i), wide);
    pixel_family_plain.fill32(address + 4 * i, colour, n - i);
}

// The SSE2 blend at 256 bits. Unpacking and packing both work within each
// 128-bit lane, so they undo each other and the pixel order is kept.
void blend32(uint8_t *address, uint32_t colour, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const short a = static_cast<short>(colour >> 24);
    const __m256i inverse = _mm256_set1_epi16(static_cast<short>(256 - a));
    const __m256i source = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
    const __m256i weighted_source = _mm256_mullo_epi16(source, _mm256_set1_epi16(a));
    const __m256i alpha_mask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i source_alpha = _mm256_set1_epi32(static_cast<int>(colour & 0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i *p = reinterpret_cast<__m256i *>(address + 4 * i);
        __m256i d = _mm256_loadu_si256(p);
        __m256i lo = _mm256_unpacklo_epi8(d, zero);
        __m256i hi = _mm256_unpackhi_epi8(d, zero);
        lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(lo, inverse), weighted_source), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(hi, inverse), weighted_source), 8);
        __m256i blended = _mm256_packus_epi16(lo, hi);
        _mm256_storeu_si256(p, _mm256_or_si256(_mm256_andnot_si256(alpha_mask, blended), source_alpha));
    }
    pixel_family_plain.blend32(address + 4 * i, colour, n - i);
}

const PixelFamily family{"avx2", fill16, fill32, blend32};

}  // namespace

const PixelFamily *pixel_family_avx2() { return __builtin_cpu_supports("avx2") ? &family : nullptr; }

#else

const PixelFamily *pixel_family_avx2() { return nullptr; }

#endif

}  // namespace vq

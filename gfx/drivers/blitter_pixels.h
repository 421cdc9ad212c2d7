// Per-pixel conversions shared by the blitter families, and the one pixel
// loop every plain member and every SIMD member's remainder goes through.
//
// Everything here has internal linkage on purpose: the AVX2 members' file is
// compiled with -mavx2, and an inline function with external linkage emitted
// there could be the copy the linker keeps for the whole program, running
// AVX2 instructions on a processor without them.
#pragma once

#include <cstdint>
#include <cstring>

#include "gfx/drivers/blitter.h"

namespace vq {

namespace {

// Framebuffer 32-bit pixels are 0x??RRGGBB; 16-bit pixels are 5:6:5 with red
// on top. Narrowing keeps each channel's top bits; widening leaves the low
// bits 0.

inline uint32_t px32_to_15_blue_low(uint32_t p, const BlitRowContext &) {
    return (p >> 3 & 0x1F) | (p >> 6 & 0x3E0) | (p >> 9 & 0x7C00);
}
inline uint32_t px32_to_15_red_low(uint32_t p, const BlitRowContext &) {
    return (p >> 19 & 0x1F) | (p >> 6 & 0x3E0) | (p << 7 & 0x7C00);
}
inline uint32_t px32_to_16_blue_low(uint32_t p, const BlitRowContext &) {
    return (p >> 3 & 0x1F) | (p >> 5 & 0x7E0) | (p >> 8 & 0xF800);
}
inline uint32_t px32_to_16_red_low(uint32_t p, const BlitRowContext &) {
    return (p >> 19 & 0x1F) | (p >> 5 & 0x7E0) | (p << 8 & 0xF800);
}
// Also the 24-bit blue-low surface pixel: its low three bytes.
inline uint32_t px32_keep(uint32_t p, const BlitRowContext &) { return p; }
// Bytes 0 and 2 exchanged; the top byte stays.
inline uint32_t px32_swap_red_blue(uint32_t p, const BlitRowContext &) {
    return (p & 0xFF00FF00) | (p << 16 & 0xFF0000) | (p >> 16 & 0xFF);
}
inline uint32_t px32_clear_top(uint32_t p, const BlitRowContext &) { return p & 0xFFFFFF; }

inline uint32_t px16_to_15_blue_low(uint32_t p, const BlitRowContext &) {
    return (p & 0x1F) | (p >> 1 & 0x7FE0);
}
inline uint32_t px16_to_15_red_low(uint32_t p, const BlitRowContext &) {
    return (p << 10 & 0x7C00) | (p >> 1 & 0x3E0) | (p >> 11);
}
inline uint32_t px16_to_16_red_low(uint32_t p, const BlitRowContext &) {
    return (p << 11 & 0xF800) | (p & 0x7E0) | (p >> 11);
}
inline uint32_t px16_expand_by_table(uint32_t p, const BlitRowContext &row) {
    return row.expansion[p & 0xFF] | row.expansion[256 + (p >> 8)];
}
// The table's result computed directly, for members that do not read it.
inline uint32_t px16_expand_blue_low(uint32_t p, const BlitRowContext &) {
    return (p << 3 & 0xF8) | (p << 5 & 0xFC00) | (p << 8 & 0xF80000);
}
inline uint32_t px16_expand_red_low(uint32_t p, const BlitRowContext &) {
    return (p << 19 & 0xF80000) | (p << 5 & 0xFC00) | (p >> 8 & 0xF8);
}

inline uint32_t px8_lookup(uint32_t p, const BlitRowContext &row) { return row.lookup[p]; }

// A palette colour 0x00BBGGRR as a 32-bit framebuffer pixel 0x00RRGGBB, so
// that indexed sources reuse the 32-bit conversions.
inline uint32_t colour_as_px32(uint32_t colour) {
    return (colour << 16 & 0xFF0000) | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

template <typename Source>
inline uint32_t load_pixel(const uint8_t *s) {
    Source v;
    std::memcpy(&v, s, sizeof v);
    return v;
}

template <int Bytes>
inline void store_pixel(uint8_t *d, uint32_t v) {
    if constexpr (Bytes == 2) {
        const uint16_t h = static_cast<uint16_t>(v);
        std::memcpy(d, &h, 2);
    } else if constexpr (Bytes == 3) {
        d[0] = static_cast<uint8_t>(v);
        d[1] = static_cast<uint8_t>(v >> 8);
        d[2] = static_cast<uint8_t>(v >> 16);
    } else {
        std::memcpy(d, &v, 4);
    }
}

using PixelFn = uint32_t (*)(uint32_t, const BlitRowContext &);

// Converts pixels first..end-1 of a row.
template <typename Source, int DestBytes, PixelFn Convert>
inline void convert_pixels(uint8_t *destination, const uint8_t *source, int first, int end,
                           const BlitRowContext &row) {
    for (int i = first; i < end; ++i)
        store_pixel<DestBytes>(destination + i * DestBytes,
                               Convert(load_pixel<Source>(source + i * int(sizeof(Source))), row));
}

template <typename Source, int DestBytes, PixelFn Convert>
void convert_row(uint8_t *destination, const uint8_t *source, const BlitRowContext &row) {
    convert_pixels<Source, DestBytes, Convert>(destination, source, 0, row.width, row);
}

}  // namespace

namespace {

using BlitGroupFn = void (*)(uint8_t *destination, const uint8_t *source, const BlitRowContext &row);

// A SIMD member's row: whole groups of Step pixels through Group, the rest
// (fewer than Step) pixel by pixel through Tail, which must give the same
// result without reading the tables the group does not read.
template <int Step, typename Source, int DestBytes, BlitGroupFn Group, PixelFn Tail>
void grouped_row(uint8_t *destination, const uint8_t *source, const BlitRowContext &row) {
    const int bulk = row.width - row.width % Step;
    // A local copy: the compiler cannot tell that the stores leave the
    // caller's context alone, and would reload its tables every group.
    const BlitRowContext tables = row;
#pragma GCC unroll 2
    for (int i = 0; i < bulk; i += Step)
        Group(destination + i * DestBytes, source + i * int(sizeof(Source)), tables);
    convert_pixels<Source, DestBytes, Tail>(destination, source, bulk, row.width, row);
}

}  // namespace

}  // namespace vq

// The depth routine set: single-pixel stores and reads, span fills, the
// 32-bit alpha blend, byte fills and copies. The span members come from the
// widest SIMD family the processor has (pixel_family.h); everything else is
// the same in every family. Byte fills and copies use the C library, whose
// memset and memcpy already use the widest stores the processor offers.
#include <cstring>

#include "gfx/core/context.h"
#include "gfx/core/pixel_family.h"
#include "gfx/core/pixel_routines.h"

namespace vq {

DepthRoutines depth_routines{};

uint32_t blend_pixel(uint32_t source, uint32_t destination) {
    uint32_t a = source >> 24;
    uint32_t result = source & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t s = (source >> shift) & 0xFF;
        uint32_t d = (destination >> shift) & 0xFF;
        // (256 - a) * d + a * s is at most 256 * 255, and dividing that
        // non-negative sum by 256 is the floor the blend asks for.
        result |= (((256 - a) * d + a * s) >> 8) << shift;
    }
    return result;
}

namespace {

bool force_plain = false;
int installed_bytes_per_pixel = 0;

template <typename T>
void store(uint8_t *address, uint32_t colour) {
    T value = static_cast<T>(colour);
    std::memcpy(address, &value, sizeof value);
}

template <typename T>
uint32_t load(const uint8_t *address) {
    T value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

template <typename T>
void plot(GfxContext *ctx, int x, int y, uint32_t colour) {
    store<T>(pixel_address(ctx, x, y), colour);
}

template <typename T>
uint32_t read_pixel(GfxContext *ctx, int x, int y) {
    return load<T>(pixel_address(ctx, x, y));
}

void plot_blend32(GfxContext *ctx, int x, int y, uint32_t colour) {
    uint8_t *address = pixel_address(ctx, x, y);
    store<uint32_t>(address, blend_pixel(colour, load<uint32_t>(address)));
}

void fill_bytes(uint8_t *address, uint8_t value, int n) {
    if (n > 0) std::memset(address, value, static_cast<size_t>(n));
}

// Rows of one page never overlap, but text scrolling copies rows of the same
// page, so the copy tolerates overlap.
void copy_bytes(uint8_t *destination, const uint8_t *source, int n) {
    if (n > 0) std::memmove(destination, source, static_cast<size_t>(n));
}

void fill8(uint8_t *address, uint32_t colour, int n) { fill_bytes(address, static_cast<uint8_t>(colour), n); }

template <int BYTES>
void copy_pixels(uint8_t *destination, const uint8_t *source, int n) {
    if (n > 0) std::memmove(destination, source, static_cast<size_t>(n) * BYTES);
}

template <typename T>
void fill_plain(uint8_t *address, uint32_t colour, int n) {
    for (int i = 0; i < n; ++i) store<T>(address + i * sizeof(T), colour);
}

void blend_plain(uint8_t *address, uint32_t colour, int n) {
    for (int i = 0; i < n; ++i, address += 4) store<uint32_t>(address, blend_pixel(colour, load<uint32_t>(address)));
}

const PixelFamily &chosen_family() {
    if (force_plain) return pixel_family_plain;
    if (const PixelFamily *f = pixel_family_avx2()) return *f;
    if (const PixelFamily *f = pixel_family_sse2()) return *f;
    return pixel_family_plain;
}

}  // namespace

const PixelFamily pixel_family_plain{"plain", fill_plain<uint16_t>, fill_plain<uint32_t>, blend_plain};

void install_depth_routines(int bytes_per_pixel) {
    installed_bytes_per_pixel = bytes_per_pixel;
    const PixelFamily &family = chosen_family();
    GfxState *state = gfx_state();
    if (state) {
        if (&family != &pixel_family_plain) state->flags |= GS_HAS_MMX;
        else state->flags &= ~GS_HAS_MMX;
    }
    bool alpha = state && (state->flags & GS_ALPHA_DRAW);

    DepthRoutines &r = depth_routines;
    r.fill_bytes = fill_bytes;
    r.copy_bytes = copy_bytes;
    switch (bytes_per_pixel) {
    case 1:
        r.plot = r.plot_blend = plot<uint8_t>;
        r.read_pixel = read_pixel<uint8_t>;
        r.fill_span = r.fill_span_blend = r.fill_pixels = fill8;
        r.copy_pixels = copy_bytes;
        break;
    case 2:
        r.plot = r.plot_blend = plot<uint16_t>;
        r.read_pixel = read_pixel<uint16_t>;
        r.fill_span = r.fill_span_blend = r.fill_pixels = family.fill16;
        r.copy_pixels = copy_pixels<2>;
        break;
    default:
        r.plot = plot<uint32_t>;
        r.read_pixel = read_pixel<uint32_t>;
        r.fill_span = r.fill_pixels = family.fill32;
        r.copy_pixels = copy_pixels<4>;
        r.plot_blend = alpha ? plot_blend32 : r.plot;
        r.fill_span_blend = alpha ? family.blend32 : r.fill_span;
        break;
    }
}

void pixel_force_plain(bool plain) {
    force_plain = plain;
    if (installed_bytes_per_pixel) install_depth_routines(installed_bytes_per_pixel);
}

}  // namespace vq

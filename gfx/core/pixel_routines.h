// The depth routines: one process-wide set for the depth of the bound
// target, plain or SIMD, and the choice between plotting and blending.
#pragma once

#include <cstdint>

#include "gfx/core/context_record.h"
#include "vq/state.h"

namespace vq {

extern GfxState *gfx_state_now;

// The process-wide depth routine set for the depth of the bound target.
struct DepthRoutines {
    GfxPlotFn plot;
    GfxPlotFn plot_blend;
    GfxReadPixelFn read_pixel;
    GfxFillSpanFn fill_span;
    GfxFillSpanFn fill_span_blend;
    void (*fill_bytes)(uint8_t *address, uint8_t value, int n);
    void (*copy_bytes)(uint8_t *destination, const uint8_t *source, int n);
    GfxFillSpanFn fill_pixels;
    void (*copy_pixels)(uint8_t *destination, const uint8_t *source, int n);
};

extern DepthRoutines depth_routines;

// Forces the plain (non-SIMD) routine family; for tests and benchmarks that
// prove both families identical. Takes effect at once for the installed depth.
void pixel_force_plain(bool plain);

inline void choose_pixel_routines(GfxContext *ctx, uint32_t colour) {
    const GfxState *state = gfx_state_now;
    const bool blend =
        state && (state->flags & GS_ALPHA_DRAW) && ctx->bytes_per_pixel == 4 && (colour >> 24) != 0xFF;
    ctx->plot = blend ? depth_routines.plot_blend : depth_routines.plot;
    ctx->fill_span = blend ? depth_routines.fill_span_blend : depth_routines.fill_span;
    ctx->read_pixel = depth_routines.read_pixel;
}
void install_depth_routines(int bytes_per_pixel);

// The blend of a 32-bit colour over a pixel: each colour channel becomes
// D + floor((S - D) * a / 256); the alpha byte is the source's.
uint32_t blend_pixel(uint32_t source, uint32_t destination);

}  // namespace vq

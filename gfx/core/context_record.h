// The drawing context record. Its tag is declared in the public header (a
// program may hold the pointer current_context() returns), so the record
// stays a global C struct; its layout and flag bits are internal.
#pragma once

#include <cstdint>

#include "vq/state.h"

typedef void (*GfxPlotFn)(GfxContext *ctx, int x, int y, uint32_t colour);
typedef uint32_t (*GfxReadPixelFn)(GfxContext *ctx, int x, int y);
typedef void (*GfxFillSpanFn)(uint8_t *address, uint32_t colour, int n);

// The drawing context: one per process, rebuilt after every mode set.
struct GfxContext {
    int32_t serial;
    int32_t work_page;
    uint8_t **rows;
    int32_t row_capacity;
    int32_t bytes_per_pixel;
    int32_t pitch;
    void *bound_image;
    float last_x, last_y;
    int32_t view_left, view_top, view_width, view_height;
    int32_t saved_view[4];
    float win_left, win_top, win_width, win_height;
    uint32_t fore_color, back_color;
    GfxPlotFn plot;
    GfxReadPixelFn read_pixel;
    GfxFillSpanFn fill_span;
    uint32_t flags;
    int32_t row_count;              // rows of the bound target: valid entries of `rows`
};

namespace vq {

// GfxContext flag bits.
inline constexpr uint32_t CF_FRESH = 0x1u;
inline constexpr uint32_t CF_IMAGE_TARGET = 0x2u;
inline constexpr uint32_t CF_WINDOW = 0x4u;
inline constexpr uint32_t CF_WINDOW_YDOWN = 0x8u;
inline constexpr uint32_t CF_VIEW_SET = 0x10u;
inline constexpr uint32_t CF_VIEW_ABSOLUTE = 0x20u;
// Set only by tests that hold the primitives' fast paths against the general
// ones: every call then takes the general path.
inline constexpr uint32_t CF_GENERAL_PATHS = 0x40u;
// The bound image's header was refused: the view is empty.
inline constexpr uint32_t CF_IMAGE_REFUSED = 0x80u;

}  // namespace vq

// How a primitive writes single pixels in its one colour. The chosen plot
// routine is either the plain store of the target's depth, which primitives
// inline as a typed store, or a blending routine, which they call through
// the chosen span routine one pixel at a time. Every primitive body is a
// template over the store, so the algorithm exists once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/core/context.h"

template <typename Pixel>
struct DirectStore {
    uint32_t colour;
    void put(uint8_t *p) const {
        const Pixel v = static_cast<Pixel>(colour);
        std::memcpy(p, &v, sizeof v);
    }
};

struct RoutineStore {
    GfxFillSpanFn fill_span;
    uint32_t colour;
    void put(uint8_t *p) const { fill_span(p, colour, 1); }
};

// Calls body(store) with the store that matches the context's chosen
// routines for `colour`.
template <typename Body>
void with_pixel_store(const GfxContext *ctx, uint32_t colour, Body &&body) {
    if (ctx->plot != depth_routines.plot) {
        body(RoutineStore{ctx->fill_span, colour});
        return;
    }
    switch (ctx->bytes_per_pixel) {
    case 1: body(DirectStore<uint8_t>{colour}); break;
    case 2: body(DirectStore<uint16_t>{colour}); break;
    default: body(DirectStore<uint32_t>{colour}); break;
    }
}

// A 16-bit dash pattern read from bit 15 down and repeating: the mask walks
// right by one bit per pixel, drawn or not.
struct Dash {
    uint16_t style;
    uint16_t mask;

    static Dash starting_at(uint16_t style, uint64_t pixel_index) {
        return {style, static_cast<uint16_t>(0x8000u >> (pixel_index & 15))};
    }
    bool next() {
        const bool on = (style & mask) != 0;
        mask = static_cast<uint16_t>((mask >> 1) | (mask << 15));
        return on;
    }
};

inline constexpr uint16_t SOLID_STYLE = 0xFFFF;

// Puts `count` pixels from p, stepping `step` bytes, under the dash.
template <typename Store>
void put_run(Store store, uint8_t *p, ptrdiff_t step, int64_t count, Dash &dash) {
    if (dash.style == SOLID_STYLE) {
        for (int64_t i = 0; i < count; ++i, p += step) store.put(p);
        return;
    }
    for (int64_t i = 0; i < count; ++i, p += step)
        if (dash.next()) store.put(p);
}

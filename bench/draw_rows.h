// The work of each drawing row on a 640 x 480 screen, shared by bench_draw
// and bench_peers so that both measure exactly the same calls.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "vq/state.h"
#include "vq/vq.h"

namespace draw_rows {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int SOLID = 0xFFFF;
constexpr int COLOUR = 7;
// The sweep covers the diagonals (n, 0)-(0, n) for n from 1 to this.
constexpr int DIAGONALS = 1119;
constexpr int CIRCLE_RADIUS = 20;
inline constexpr char TEXT_LINE[] =
    "The quick brown fox jumps over the lazy dog; 0123456789 !\"#$%&'()*+,-./:;<=>?@[]";
static_assert(sizeof TEXT_LINE - 1 == 80);

// Point i of the point row: 512 x 256 positions visited in turn.
inline int point_x(int i) { return i & 511; }
inline int point_y(int i) { return (i >> 9) & 255; }

// Centre i of the circle rows: 384 centres spread over the screen.
inline int circle_x(int i) { return 30 + (i % 24) * 25; }
inline int circle_y(int i) { return 30 + ((i / 24) % 16) * 27; }

// Every pixel with x + y = n on screen, over all the sweep's diagonals.
inline int64_t diagonal_sweep_pixels() {
    int64_t pixels = 0;
    for (int n = 1; n <= DIAGONALS; ++n)
        for (int x = 0; x < WIDTH; ++x)
            if (n - x >= 0 && n - x < HEIGHT) ++pixels;
    return pixels;
}

inline void report_sweep(benchmark::State &state) {
    const int64_t pixels = state.iterations() * diagonal_sweep_pixels();
    state.SetItemsProcessed(pixels);
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
}

// A sized mode on the Null driver; its font is the 8x8 one.
inline void use_screen(benchmark::State &state, int depth) {
    if (gfx_screen_sized(WIDTH, HEIGHT, depth, 1, SF_NULL_DRIVER, 0) != 0) state.SkipWithError("no graphics mode");
    state.SetLabel(depth == 8 ? "8-bit" : "32-bit");
}

inline size_t frame_bytes() { return static_cast<size_t>(gfx_state()->pitch) * HEIGHT; }

// The end angle of a whole circle: 2 pi rounded to float, written by its bits.
inline float full_turn() {
    constexpr uint32_t FULL_TURN_BITS = 0x40C90FDC;
    float f;
    std::memcpy(&f, &FULL_TURN_BITS, sizeof f);
    return f;
}

inline void point(benchmark::State &state, int depth) {
    use_screen(state, depth);
    int i = 0;
    for (auto _ : state) {
        gfx_point(nullptr, static_cast<float>(point_x(i)), static_cast<float>(point_y(i)), COLOUR, COORD_POINT_ABS, 0);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

inline void horizontal_line(benchmark::State &state, int depth) {
    use_screen(state, depth);
    int y = 0;
    for (auto _ : state) {
        gfx_line(nullptr, 0, static_cast<float>(y), WIDTH - 1, static_cast<float>(y), COLOUR, 0, SOLID, COORD_ABS_ABS);
        y = (y + 1) % HEIGHT;
    }
    state.SetBytesProcessed(state.iterations() * gfx_state()->pitch);
}

inline void memset_row(benchmark::State &state, int depth) {
    use_screen(state, depth);
    const int pitch = gfx_state()->pitch;
    int y = 0;
    for (auto _ : state) {
        std::memset(gfx_state()->page[0] + static_cast<size_t>(y) * pitch, COLOUR, pitch);
        benchmark::ClobberMemory();
        y = (y + 1) % HEIGHT;
    }
    state.SetBytesProcessed(state.iterations() * pitch);
}

inline void filled_box(benchmark::State &state, int depth) {
    use_screen(state, depth);
    for (auto _ : state) gfx_line(nullptr, 0, 0, WIDTH - 1, HEIGHT - 1, COLOUR, 2, SOLID, COORD_ABS_ABS);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes()));
}

inline void memset_screen(benchmark::State &state, int depth) {
    use_screen(state, depth);
    for (auto _ : state) {
        std::memset(gfx_state()->page[0], COLOUR, frame_bytes());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes()));
}

inline void diagonal_sweep(benchmark::State &state, int depth) {
    use_screen(state, depth);
    for (auto _ : state)
        for (int n = 1; n <= DIAGONALS; ++n)
            gfx_line(nullptr, static_cast<float>(n), 0, 0, static_cast<float>(n), COLOUR, 0, SOLID, COORD_ABS_ABS);
    report_sweep(state);
}

// The sweep's pixels written by a bare loop of stores into the same
// framebuffer, with no call, clipping or dirty rows: a yardstick of what
// merely storing the pixels costs on this processor (one store per pixel,
// as the compiler makes of it). Each diagonal runs from its top-right end
// on screen down to the left, one row per pixel.
template <typename Pixel>
void store_diagonals(uint8_t *frame, ptrdiff_t pitch) {
    const ptrdiff_t step = pitch - static_cast<ptrdiff_t>(sizeof(Pixel));
    for (int n = 1; n <= DIAGONALS; ++n) {
        const int x = n < WIDTH ? n : WIDTH - 1;
        const int top = n - x, bottom = n < HEIGHT ? n : HEIGHT - 1;
        uint8_t *p = frame + top * pitch + x * static_cast<ptrdiff_t>(sizeof(Pixel));
        for (int y = top; y <= bottom; ++y, p += step) *reinterpret_cast<Pixel *>(p) = static_cast<Pixel>(COLOUR);
    }
}

inline void diagonal_stores(benchmark::State &state, int depth) {
    use_screen(state, depth);
    uint8_t *frame = gfx_state()->page[0];
    const ptrdiff_t pitch = gfx_state()->pitch;
    for (auto _ : state) {
        if (depth == 8) store_diagonals<uint8_t>(frame, pitch);
        else store_diagonals<uint32_t>(frame, pitch);
        benchmark::ClobberMemory();
    }
    report_sweep(state);
}

inline void circles(benchmark::State &state, int depth, int fill) {
    use_screen(state, depth);
    const float end = full_turn();
    int i = 0;
    for (auto _ : state) {
        gfx_ellipse(nullptr, static_cast<float>(circle_x(i)), static_cast<float>(circle_y(i)), CIRCLE_RADIUS, COLOUR,
                    0, 0, end, fill, COORD_POINT_ABS);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
// The filled circle's rows written by memset (wmemset for 32-bit pixels:
// wchar_t has 32 bits here) at the same centres, with no call, clipping or
// dirty rows: a yardstick of what merely storing the pixels costs on this
// processor. Row dy covers the columns within sqrt(r^2 - dy^2) of the
// centre, much as any midpoint walk gives.
template <typename Pixel>
void fill_discs(benchmark::State &state, uint8_t *frame, ptrdiff_t pitch) {
    int half[2 * CIRCLE_RADIUS + 1];
    for (int dy = -CIRCLE_RADIUS; dy <= CIRCLE_RADIUS; ++dy)
        half[dy + CIRCLE_RADIUS] = static_cast<int>(std::sqrt(CIRCLE_RADIUS * CIRCLE_RADIUS - dy * dy));
    int i = 0;
    for (auto _ : state) {
        const int cx = circle_x(i), cy = circle_y(i);
        for (int dy = -CIRCLE_RADIUS; dy <= CIRCLE_RADIUS; ++dy) {
            const int h = half[dy + CIRCLE_RADIUS];
            uint8_t *start = frame + (cy + dy) * pitch + (cx - h) * static_cast<ptrdiff_t>(sizeof(Pixel));
            const size_t n = static_cast<size_t>(2 * h + 1);
            if constexpr (sizeof(Pixel) == 1) std::memset(start, COLOUR, n);
            else std::wmemset(reinterpret_cast<wchar_t *>(start), COLOUR, n);
        }
        benchmark::ClobberMemory();
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

static_assert(sizeof(wchar_t) == 4);

inline void disc_fills(benchmark::State &state, int depth, bool fill) {
    if (!fill) return state.SkipWithError("no floor for outlines");
    use_screen(state, depth);
    if (depth == 8) fill_discs<uint8_t>(state, gfx_state()->page[0], gfx_state()->pitch);
    else fill_discs<uint32_t>(state, gfx_state()->page[0], gfx_state()->pitch);
}

inline void circle_outline(benchmark::State &state, int depth) { circles(state, depth, 0); }
inline void circle_filled(benchmark::State &state, int depth) { circles(state, depth, 1); }

inline void text80(benchmark::State &state, int depth) {
    use_screen(state, depth);
    int y = 0;
    for (auto _ : state) {
        gfx_draw_text(nullptr, 0, static_cast<float>(y), COORD_POINT_ABS, rt_str_from_literal(TEXT_LINE, 80), COLOUR,
                      nullptr, 0, nullptr, 0, 0);
        y = (y + 8) % HEIGHT;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace draw_rows

// The drawing primitives on 640x480 screens at 8 and 32 bits per pixel,
// with a plain memset of the same bytes as the yardstick for fills.
//
// Goals: filled boxes and full-width lines within 10% of memset; the sweep
// of diagonals at 2200 Mpixels/s or more; a radius-20 outline in 330 ns, a
// filled one in 185 ns; an 80-character line in the 8x8 font in 5 us.
#include <benchmark/benchmark.h>

#include <cstring>

#include "gfx/core/context.h"
#include "vq/state.h"
#include "vq/vq.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int SOLID = 0xFFFF;
constexpr uint32_t FULL_TURN_BITS = 0x40C90FDC;

// A sized mode on the Null driver; its font is the 8x8 one.
void use_screen(benchmark::State &state) {
    const int depth = static_cast<int>(state.range(0));
    if (gfx_screen_sized(WIDTH, HEIGHT, depth, 1, SF_NULL_DRIVER, 0) != 0)
        state.SkipWithError("no graphics mode");
    state.SetLabel(depth == 8 ? "8-bit" : "32-bit");
}

size_t frame_bytes() { return static_cast<size_t>(gfx_state()->pitch) * HEIGHT; }

float full_turn() {
    float f;
    std::memcpy(&f, &FULL_TURN_BITS, sizeof f);
    return f;
}

void BM_Point(benchmark::State &state) {
    use_screen(state);
    int i = 0;
    for (auto _ : state) {
        gfx_point(nullptr, static_cast<float>(i & 511), static_cast<float>((i >> 9) & 255), 7,
                  COORD_POINT_ABS, 0);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HorizontalLine(benchmark::State &state) {
    use_screen(state);
    int y = 0;
    for (auto _ : state) {
        gfx_line(nullptr, 0, static_cast<float>(y), WIDTH - 1, static_cast<float>(y), 7, 0, SOLID,
                 COORD_ABS_ABS);
        y = (y + 1) % HEIGHT;
    }
    state.SetBytesProcessed(state.iterations() * gfx_state()->pitch);
}

void BM_MemsetRow(benchmark::State &state) {
    use_screen(state);
    const int pitch = gfx_state()->pitch;
    int y = 0;
    for (auto _ : state) {
        std::memset(gfx_state()->page[0] + static_cast<size_t>(y) * pitch, 7, pitch);
        benchmark::ClobberMemory();
        y = (y + 1) % HEIGHT;
    }
    state.SetBytesProcessed(state.iterations() * pitch);
}

void BM_FilledBox(benchmark::State &state) {
    use_screen(state);
    for (auto _ : state)
        gfx_line(nullptr, 0, 0, WIDTH - 1, HEIGHT - 1, 7, 2, SOLID, COORD_ABS_ABS);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes()));
}

void BM_MemsetScreen(benchmark::State &state) {
    use_screen(state);
    for (auto _ : state) {
        std::memset(gfx_state()->page[0], 7, frame_bytes());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame_bytes()));
}

// The 1119 diagonals (n, 0)-(0, n): every pixel with x + y = n on screen.
void BM_DiagonalSweep(benchmark::State &state) {
    use_screen(state);
    int64_t pixels_per_sweep = 0;
    for (int n = 1; n <= 1119; ++n)
        for (int x = 0; x < WIDTH; ++x)
            if (n - x >= 0 && n - x < HEIGHT) ++pixels_per_sweep;
    for (auto _ : state)
        for (int n = 1; n <= 1119; ++n)
            gfx_line(nullptr, static_cast<float>(n), 0, 0, static_cast<float>(n), 7, 0, SOLID,
                     COORD_ABS_ABS);
    state.SetItemsProcessed(state.iterations() * pixels_per_sweep);
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * pixels_per_sweep) / 1e6, benchmark::Counter::kIsRate);
}

// Radius-20 circles at 384 centres spread over the screen.
void circles(benchmark::State &state, int fill) {
    use_screen(state);
    const float end = full_turn();
    int i = 0;
    for (auto _ : state) {
        const float x = 30.0f + static_cast<float>((i % 24) * 25);
        const float y = 30.0f + static_cast<float>(((i / 24) % 16) * 27);
        gfx_ellipse(nullptr, x, y, 20, 7, 0, 0, end, fill, COORD_POINT_ABS);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_CircleOutline(benchmark::State &state) { circles(state, 0); }
void BM_CircleFilled(benchmark::State &state) { circles(state, 1); }

void BM_Text80(benchmark::State &state) {
    use_screen(state);
    static const char line[] =
        "The quick brown fox jumps over the lazy dog; 0123456789 !\"#$%&'()*+,-./:;<=>?@[]";
    static_assert(sizeof line - 1 == 80);
    int y = 0;
    for (auto _ : state) {
        gfx_draw_text(nullptr, 0, static_cast<float>(y), COORD_POINT_ABS,
                      rt_str_from_literal(line, 80), 7, nullptr, 0, nullptr, 0, 0);
        y = (y + 8) % HEIGHT;
    }
    state.SetItemsProcessed(state.iterations());
}

#define DEPTHS ->Arg(8)->Arg(32)
BENCHMARK(BM_Point) DEPTHS;
BENCHMARK(BM_HorizontalLine) DEPTHS;
BENCHMARK(BM_MemsetRow) DEPTHS;
BENCHMARK(BM_FilledBox) DEPTHS;
BENCHMARK(BM_MemsetScreen) DEPTHS;
BENCHMARK(BM_DiagonalSweep) DEPTHS;
BENCHMARK(BM_CircleOutline) DEPTHS;
BENCHMARK(BM_CircleFilled) DEPTHS;
BENCHMARK(BM_Text80) DEPTHS;

}  // namespace

BENCHMARK_MAIN();

// The blitters at 640 x 480 with every row dirty, each family beside a
// memcpy of the same number of output bytes, so that the ratio to the copy
// can be read off one run:
//   bench_blitter --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/drivers/blitter.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;

struct Conversion {
    const char *name;
    int source_depth;
    int source_bytes;
    int depth;
    int surface_bytes;
};

const Conversion conversions[] = {
    {"indexed_to_32", 8, 1, 32, 4},
    {"16_to_32", 16, 2, 32, 4},
    {"32_to_16", 32, 4, 16, 2},
    {"32_to_24", 32, 4, 24, 3},
};

struct Screen {
    GfxState state{};
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> palette = std::vector<uint32_t>(256);
    std::vector<uint8_t> dirty = std::vector<uint8_t>(HEIGHT, 1);
    std::vector<uint32_t> expansion = std::vector<uint32_t>(BLIT_EXPANSION_ENTRIES);

    explicit Screen(const Conversion &c) : pixels(size_t(WIDTH) * HEIGHT * c.source_bytes) {
        std::mt19937 rng(42);
        for (auto &b : pixels) b = static_cast<uint8_t>(rng());
        for (auto &p : palette) p = rng() & 0xFFFFFF;
        state.depth = c.source_depth;
        state.width = WIDTH;
        state.height = HEIGHT;
        state.bytes_per_pixel = c.source_bytes;
        state.pitch = WIDTH * c.source_bytes;
        state.scanline_repeat = 1;
        state.flags = GS_HAS_MMX;
        state.visible_buffer = pixels.data();
        state.device_palette = palette.data();
        state.dirty = dirty.data();
    }
};

void run_blitter(benchmark::State &st, Conversion c, BlitFamily family) {
    Screen screen(c);
    blitter_limit_family(family);
    const Blitter *b = choose_blitter(screen.state, screen.expansion.data(), c.depth, 0);
    blitter_limit_family(BlitFamily::avx2);
    if (!b || b->family != family) {
        st.SkipWithError("family not available here");
        return;
    }
    const int pitch = WIDTH * c.surface_bytes;
    std::vector<uint8_t> surface(size_t(pitch) * HEIGHT);
    for (auto _ : st) {
        blit_dirty_rows(*b, screen.state, screen.expansion.data(), surface.data(), pitch);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(surface.size()));
    st.SetLabel(b->name);
}

void run_memcpy(benchmark::State &st, size_t bytes) {
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(bytes));
}

}  // namespace

int main(int argc, char **argv) {
    for (const Conversion &c : conversions) {
        const size_t out = size_t(WIDTH) * HEIGHT * c.surface_bytes;
        const std::string base = c.name;
        benchmark::RegisterBenchmark((base + "/memcpy_output_bytes").c_str(), run_memcpy, out);
        benchmark::RegisterBenchmark((base + "/plain").c_str(), run_blitter, c, BlitFamily::plain);
        if (blitter_widest_supported() >= BlitFamily::sse2)
            benchmark::RegisterBenchmark((base + "/sse2").c_str(), run_blitter, c, BlitFamily::sse2);
        if (blitter_widest_supported() >= BlitFamily::avx2)
            benchmark::RegisterBenchmark((base + "/avx2").c_str(), run_blitter, c, BlitFamily::avx2);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The work of each conversion row at 640 x 480 with every row dirty, shared
// by bench_blitter and bench_peers: the same random source pixels (fixed
// seed), palette and surface sizes for every library measured.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <emmintrin.h>

#include "gfx/drivers/blitter.h"

namespace blit_rows {

using namespace vq;

constexpr int WIDTH = 640, HEIGHT = 480;

struct Conversion {
    const char *name;
    int source_depth;
    int source_bytes;
    int depth;
    int surface_bytes;
    // Indexed sources: attributes below this (16 for the 16-colour modes).
    int colours;
};

inline constexpr Conversion CONVERSIONS[] = {
    {"indexed_to_32", 8, 1, 32, 4, 256},
    {"indexed16_to_32", 8, 1, 32, 4, 16},
    {"16_to_32", 16, 2, 32, 4, 0},
    {"32_to_16", 32, 4, 16, 2, 0},
    {"32_to_24", 32, 4, 24, 3, 0},
};

inline size_t output_bytes(const Conversion &c) { return size_t(WIDTH) * HEIGHT * c.surface_bytes; }

// Random source pixels and palette; every row dirty.
struct Source {
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> palette = std::vector<uint32_t>(256);

    explicit Source(const Conversion &c) : pixels(size_t(WIDTH) * HEIGHT * c.source_bytes) {
        std::mt19937 rng(42);
        for (auto &b : pixels) b = static_cast<uint8_t>(c.colours ? rng() % c.colours : rng());
        for (auto &p : palette) p = rng() & 0xFFFFFF;
    }
};

struct Screen {
    Source source;
    GfxState state{};
    std::vector<uint8_t> dirty = std::vector<uint8_t>(HEIGHT, 1);
    std::vector<uint32_t> expansion = std::vector<uint32_t>(BLIT_EXPANSION_ENTRIES);

    explicit Screen(const Conversion &c) : source(c) {
        state.depth = c.source_depth;
        state.width = WIDTH;
        state.height = HEIGHT;
        state.bytes_per_pixel = c.source_bytes;
        state.pitch = WIDTH * c.source_bytes;
        state.scanline_repeat = 1;
        state.flags = GS_HAS_MMX;
        state.visible_buffer = source.pixels.data();
        state.device_palette = source.palette.data();
        state.dirty = dirty.data();
    }
};

// One family's member, or with `family` empty the one choose_blitter picks
// on its own, as a back end gets it.
inline void run_blitter(benchmark::State &st, Conversion c, const BlitFamily *family) {
    Screen screen(c);
    if (family) blitter_limit_family(*family);
    const Blitter *b = choose_blitter(screen.state, screen.expansion.data(), c.depth, 0);
    blitter_limit_family(blitter_widest_supported());
    if (!b || (family && b->family != *family)) {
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

inline void run_memcpy(benchmark::State &st, size_t bytes) {
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(bytes));
}

// The least any 32 -> 16 conversion does: read every source pixel and
// write 16 bits of it, here its low half, with no colour arithmetic; SSE2,
// as every processor of the family has it.
inline void run_narrowing(benchmark::State &st) {
    const size_t pixels = size_t(WIDTH) * HEIGHT;
    std::vector<uint32_t> from(pixels, 0x00123456);
    std::vector<uint16_t> to(pixels);
    for (auto _ : st) {
        for (size_t i = 0; i < pixels; i += 8) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&from[i]));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&from[i + 4]));
            // Sign-extended low halves, so the saturating pack keeps them.
            a = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
            b = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(&to[i]), _mm_packs_epi32(a, b));
        }
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(pixels * sizeof(uint16_t)));
}

}  // namespace blit_rows

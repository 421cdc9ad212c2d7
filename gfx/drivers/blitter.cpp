// Blitter choice and the row walk that every member runs through.
#include "gfx/drivers/blitter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

#include "gfx/drivers/blitter_members.h"

namespace vq {

namespace {

std::atomic<BlitFamily> family_limit{BlitFamily::avx512};
std::atomic<BlitAlternative> alternative_way{BlitAlternative::measure};

const BlitterSet *const family_sets[] = {&plain_blitters, &sse2_blitters, &avx2_blitters, &avx512_blitters};
constexpr int FAMILIES = sizeof family_sets / sizeof family_sets[0];

int source_class(int depth) {
    switch (depth) {
    case 1: case 2: case 4: case 8: return BLIT_SOURCE_INDEXED;
    case 15: case 16: return BLIT_SOURCE_16;
    case 24: case 32: return BLIT_SOURCE_32;
    default: return -1;
    }
}

int surface_slot(int depth) {
    switch (depth) {
    case 8: return BLIT_TO_8;
    case 15: return BLIT_TO_15;
    case 16: return BLIT_TO_16;
    case 24: return BLIT_TO_24;
    case 32: return BLIT_TO_32;
    default: return -1;
    }
}

// The wide families serve the shape they were built for: rows of whole
// four-pixel groups, each surface row with its own dirty flag (no line
// repetition), and only when the pixel routines of the mode went wide too.
// Anything else goes to the plain family.
BlitFamily family_for(const GfxState &state) {
    const bool simd_allowed = (state.flags & GS_HAS_MMX) != 0 && state.scanline_repeat == 1 &&
                              state.width % 4 == 0;
    if (!simd_allowed) return BlitFamily::plain;
    return std::min(blitter_widest_supported(), family_limit.load());
}

// A slot's member in `family`, or in the widest narrower family that has one.
template <typename Slot>
const Blitter *widest_member(BlitFamily family, Slot slot, int *found_in = nullptr) {
    for (int f = int(family); f >= 0; --f) {
        if (const Blitter *b = slot(*family_sets[f])) {
            if (found_in) *found_in = f;
            return b;
        }
    }
    return nullptr;
}

// Times both forms on the same synthetic rows, a few runs each, interleaved
// so that a change of load hits both alike; the shorter best run wins.
bool second_form_is_faster(const Blitter &first, const Blitter &second, int source, int surface_depth) {
    constexpr int WIDTH = 640, HEIGHT = 8, RUNS = 5;
    constexpr int bytes_per_surface_pixel[BLIT_SURFACE_DEPTHS] = {1, 2, 2, 3, 4};
    const int surface_bytes = bytes_per_surface_pixel[surface_depth];
    const int source_bytes = source == BLIT_SOURCE_INDEXED ? 1 : source == BLIT_SOURCE_16 ? 2 : 4;
    std::vector<uint8_t> pixels(size_t(WIDTH) * HEIGHT * source_bytes), dirty(HEIGHT, 1);
    std::vector<uint8_t> surface(size_t(WIDTH) * HEIGHT * surface_bytes);
    std::vector<uint32_t> palette(256), expansion(BLIT_EXPANSION_ENTRIES);
    uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (uint8_t &b : pixels) b = static_cast<uint8_t>(next() >> 24);
    for (uint32_t &c : palette) c = next() >> 8;
    fill_expansion_table(expansion.data(), 0);
    GfxState state{};
    state.width = WIDTH;
    state.height = HEIGHT;
    state.pitch = WIDTH * source_bytes;
    state.scanline_repeat = 1;
    state.visible_buffer = pixels.data();
    state.device_palette = palette.data();
    state.dirty = dirty.data();
    using Clock = std::chrono::steady_clock;
    Clock::duration best[2] = {Clock::duration::max(), Clock::duration::max()};
    for (int run = 0; run < RUNS; ++run) {
        for (int form = 0; form < 2; ++form) {
            const Clock::time_point start = Clock::now();
            blit_dirty_rows(form ? second : first, state, expansion.data(), surface.data(), WIDTH * surface_bytes);
            best[form] = std::min(best[form], Clock::now() - start);
        }
    }
    return best[1] < best[0];
}

// Per family and slot: 0 not yet measured, 1 the first form, 2 the second.
std::atomic<uint8_t> measured_form[FAMILIES][BLIT_SOURCE_CLASSES][BLIT_SURFACE_DEPTHS][2];

const Blitter *one_of_two_forms(int family, int source, int surface, int order) {
    const BlitterSet &set = *family_sets[family];
    const Blitter *first = set.member[source][surface][order], *second = set.alternative[source][surface][order];
    if (!second) return first;
    switch (alternative_way.load()) {
    case BlitAlternative::first: return first;
    case BlitAlternative::second: return second;
    case BlitAlternative::measure: break;
    }
    std::atomic<uint8_t> &known = measured_form[family][source][surface][order];
    if (known.load() == 0) known.store(second_form_is_faster(*first, *second, source, surface) ? 2 : 1);
    return known.load() == 2 ? second : first;
}

}  // namespace

BlitFamily blitter_widest_supported() {
#if defined(__x86_64__) || defined(__i386__)
    // Byte permutes over two registers (VBMI) are what the AVX-512 members are for.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi"))
        return BlitFamily::avx512;
    if (__builtin_cpu_supports("avx2")) return BlitFamily::avx2;
    if (__builtin_cpu_supports("sse2")) return BlitFamily::sse2;
#endif
    return BlitFamily::plain;
}

void blitter_limit_family(BlitFamily widest) { family_limit.store(widest); }

void blitter_force_plain(bool plain) {
    blitter_limit_family(plain ? BlitFamily::plain : BlitFamily::avx512);
}

void blitter_set_alternative(BlitAlternative way) { alternative_way.store(way); }

void fill_expansion_table(uint32_t *table, int red_low) {
    for (uint32_t i = 0; i < 256; ++i) {
        if (red_low) {
            table[i] = (i & 0x1F) << 19 | (i & 0xE0) << 5;
            table[256 + i] = (i & 7) << 13 | (i & 0xF8);
        } else {
            table[i] = (i & 0x1F) << 3 | (i & 0xE0) << 5;
            table[256 + i] = (i & 7) << 13 | (i & 0xF8) << 16;
        }
    }
}

const Blitter *choose_blitter(const GfxState &state, uint32_t *expansion_table,
                              int destination_depth, int red_low) {
    if (expansion_table) fill_expansion_table(expansion_table, red_low);
    const int source = source_class(state.depth);
    const int surface = surface_slot(destination_depth);
    if (source < 0 || surface < 0) return nullptr;
    const int order = red_low ? 1 : 0;
    int family = 0;
    const Blitter *chosen = widest_member(
        family_for(state), [&](const BlitterSet &set) { return set.member[source][surface][order]; }, &family);
    if (chosen) chosen = one_of_two_forms(family, source, surface, order);
    // A member that reads the table cannot run without one.
    if (chosen && chosen->reads_expansion_table && !expansion_table) return nullptr;
    return chosen;
}

const Blitter *choose_color_keyed_blitter(const GfxState &state) {
    // Reading 32-bit pixels from a narrower framebuffer would run past its rows.
    if (source_class(state.depth) != BLIT_SOURCE_32) return nullptr;
    return widest_member(family_for(state), [](const BlitterSet &set) { return set.color_keyed; });
}

namespace {

void convert_palette(const Blitter &blitter, const uint32_t *palette, uint32_t *lookup, BlitLookupPlanes &planes) {
    for (int i = 0; i < 256; ++i) {
        lookup[i] = blitter.convert_colour(palette[i]);
        for (int k = 0; k < BLIT_LOOKUP_PLANES; ++k) planes.bytes[k][i] = static_cast<uint8_t>(lookup[i] >> 8 * k);
    }
}

// The cache's lookup for this palette and converter, converted again only
// when either differs from the last run's (always for a cache that has no
// converter yet). The palette is compared whole, so a colour changed by any
// means is taken up.
void settle_lookup(BlitLookupCache &cache, const Blitter &blitter, const uint32_t *palette) {
    if (cache.converter == blitter.convert_colour && std::memcmp(cache.palette, palette, sizeof cache.palette) == 0)
        return;
    std::memcpy(cache.palette, palette, sizeof cache.palette);
    cache.converter = blitter.convert_colour;
    convert_palette(blitter, palette, cache.lookup, cache.planes);
}

}  // namespace

void blit_dirty_rows(const Blitter &blitter, const GfxState &state,
                     const uint32_t *expansion_table, uint8_t *destination,
                     ptrdiff_t destination_pitch, BlitLookupCache *cache) {
    if (!state.visible_buffer || !state.dirty || !destination || state.width <= 0 ||
        state.height <= 0 || state.scanline_repeat <= 0)
        return;
    if (blitter.reads_expansion_table && !expansion_table) return;
    if (blitter.convert_colour && !state.device_palette) return;

    // Without a cache of the caller's, a fresh one: its empty converter
    // makes the first row convert the palette.
    BlitLookupCache local;
    BlitLookupCache &lookup = cache ? *cache : local;
    bool lookup_ready = false;
    const BlitRowContext row{state.width, state.pitch, lookup.lookup, expansion_table, &lookup.planes};
    const int repeat = state.scanline_repeat;
    for (int y = 0; y < state.height; ++y) {
        if (!state.dirty[y]) continue;
        // The palette is taken up once per run, and only when a row needs it.
        if (blitter.convert_colour && !lookup_ready) {
            settle_lookup(lookup, blitter, state.device_palette);
            lookup_ready = true;
        }
        const uint8_t *source = state.visible_buffer + ptrdiff_t(y) * state.pitch;
        uint8_t *surface_row = destination + ptrdiff_t(y) * repeat * destination_pitch;
        for (int r = 0; r < repeat; ++r, surface_row += destination_pitch)
            blitter.convert_row(surface_row, source, row);
    }
}

}  // namespace vq

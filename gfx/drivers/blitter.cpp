// Blitter choice and the row walk that every member runs through.
#include "gfx/drivers/blitter.h"

#include <algorithm>
#include <atomic>

#include "gfx/drivers/blitter_members.h"

namespace vq {

namespace {

std::atomic<BlitFamily> family_limit{BlitFamily::avx2};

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
const BlitterSet &family_for(const GfxState &state) {
    const bool simd_allowed = (state.flags & GS_HAS_MMX) != 0 && state.scanline_repeat == 1 &&
                              state.width % 4 == 0;
    if (!simd_allowed) return plain_blitters;
    const BlitFamily widest = std::min(blitter_widest_supported(), family_limit.load());
    switch (widest) {
    case BlitFamily::avx2: return avx2_blitters;
    case BlitFamily::sse2: return sse2_blitters;
    case BlitFamily::plain: break;
    }
    return plain_blitters;
}

}  // namespace

BlitFamily blitter_widest_supported() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx2")) return BlitFamily::avx2;
    if (__builtin_cpu_supports("sse2")) return BlitFamily::sse2;
#endif
    return BlitFamily::plain;
}

void blitter_limit_family(BlitFamily widest) { family_limit.store(widest); }

void blitter_force_plain(bool plain) {
    blitter_limit_family(plain ? BlitFamily::plain : BlitFamily::avx2);
}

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
    const Blitter *chosen = family_for(state).member[source][surface][red_low ? 1 : 0];
    // A member that reads the table cannot run without one.
    if (chosen && chosen->reads_expansion_table && !expansion_table) return nullptr;
    return chosen;
}

const Blitter *choose_color_keyed_blitter(const GfxState &state) {
    // Reading 32-bit pixels from a narrower framebuffer would run past its rows.
    if (source_class(state.depth) != BLIT_SOURCE_32) return nullptr;
    return family_for(state).color_keyed;
}

void blit_dirty_rows(const Blitter &blitter, const GfxState &state,
                     const uint32_t *expansion_table, uint8_t *destination,
                     ptrdiff_t destination_pitch) {
    if (!state.visible_buffer || !state.dirty || !destination || state.width <= 0 ||
        state.height <= 0 || state.scanline_repeat <= 0)
        return;
    if (blitter.reads_expansion_table && !expansion_table) return;
    if (blitter.convert_colour && !state.device_palette) return;

    uint32_t lookup[256];
    bool lookup_ready = false;
    const BlitRowContext row{state.width, state.pitch, lookup, expansion_table};
    const int repeat = state.scanline_repeat;
    for (int y = 0; y < state.height; ++y) {
        if (!state.dirty[y]) continue;
        // The palette is converted once per run, and only when a row needs it.
        if (blitter.convert_colour && !lookup_ready) {
            for (int i = 0; i < 256; ++i) lookup[i] = blitter.convert_colour(state.device_palette[i]);
            lookup_ready = true;
        }
        const uint8_t *source = state.visible_buffer + ptrdiff_t(y) * state.pitch;
        uint8_t *surface_row = destination + ptrdiff_t(y) * repeat * destination_pitch;
        for (int r = 0; r < repeat; ++r, surface_row += destination_pitch)
            blitter.convert_row(surface_row, source, row);
    }
}

}  // namespace vq

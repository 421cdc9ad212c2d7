// Blitters: convert the dirty rows of the visible framebuffer into a back
// end's surface, pixel format by pixel format, repeating rows for modes whose
// lines are shown twice.
//
// A back end picks one record at start with get_blitter() and runs it on
// every pass of the window thread, under the display lock:
//     const Blitter *b = get_blitter(surface_depth, red_low);
//     ...
//     b->run(surface_row_0, surface_pitch);
//
// Every member exists in a plain family and in wider SIMD families (SSE2,
// AVX2, AVX-512) that produce the same bytes; the choice is made once, by
// table. A family lists only the members it does better than the next
// narrower one, which serves the rest.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vq/state.h"

namespace vq {

enum class BlitFamily : uint8_t { plain, sse2, avx2, avx512 };
inline constexpr BlitFamily BLIT_FAMILIES[] = {BlitFamily::plain, BlitFamily::sse2, BlitFamily::avx2,
                                              BlitFamily::avx512};

// For test and benchmark names.
constexpr const char *blit_family_name(BlitFamily family) {
    switch (family) {
    case BlitFamily::plain: return "plain";
    case BlitFamily::sse2: return "sse2";
    case BlitFamily::avx2: return "avx2";
    case BlitFamily::avx512: return "avx512";
    }
    return "?";
}

// Indexed sources: the 256 colours of `lookup` split into byte planes, byte k
// of colour i at [k * 256 + i], for members that look colours up with byte
// shuffles.
inline constexpr int BLIT_LOOKUP_PLANES = 4;
struct BlitLookupPlanes {
    alignas(64) uint8_t bytes[BLIT_LOOKUP_PLANES][256];
};

// Everything one row conversion reads besides the two rows.
struct BlitRowContext {
    int width;                  // pixels per row
    int source_pitch;           // bytes per framebuffer row; the straight copy copies this many
    const uint32_t *lookup;     // indexed sources: 256 colours already in the surface format
    const uint32_t *expansion;  // 16-bit sources: the 512-entry expansion table
    const BlitLookupPlanes *planes;  // indexed sources: `lookup` by bytes
};

// Converts one framebuffer row into one surface row. Neither row need be aligned.
using BlitRowFn = void (*)(uint8_t *destination, const uint8_t *source, const BlitRowContext &row);

// One converter from the framebuffer's pixel format to one surface format.
struct Blitter {
    const char *name;           // e.g. "32>16 red-low sse2"; for tests and benchmarks
    BlitFamily family;
    BlitRowFn convert_row;
    // Indexed sources: turns a palette colour (0x00BBGGRR) into the surface
    // pixel; applied to all 256 entries once per run, then rows are lookups.
    uint32_t (*convert_colour)(uint32_t colour);
    // 16-bit sources of the plain family read the expansion table at run time.
    bool reads_expansion_table;

    // Converts every dirty row of the current mode's visible page into the
    // surface whose row 0 is at `destination`; rows that are not dirty keep
    // their old content, and `dirty` is left as it is. Does nothing without a
    // graphics mode.
    void run(uint8_t *destination, ptrdiff_t destination_pitch) const;
};

// Fills the expansion table for `red_low` and chooses the converter for the
// current mode's framebuffer and a surface of `destination_depth` bits
// (8, 15, 16, 24 or 32) in the given channel order (red_low 1: red in the
// lowest bits). Null when the combination is not supported or no graphics
// mode is active.
const Blitter *get_blitter(int destination_depth, int red_low);

// The 32-bit copy that clears each pixel's top byte, for surfaces matched
// against a colour key. Null unless the current framebuffer is 32-bit.
const Blitter *get_color_keyed_blitter();

// The same operations on an explicit state, for callers and tests that hold
// their own: the blitters are pure functions of these inputs.
//
// `expansion_table` holds BLIT_EXPANSION_ENTRIES entries (the mode's scratch
// buffer); choose_blitter fills it.
inline constexpr int BLIT_EXPANSION_ENTRIES = 512;
const Blitter *choose_blitter(const GfxState &state, uint32_t *expansion_table,
                              int destination_depth, int red_low);
const Blitter *choose_color_keyed_blitter(const GfxState &state);

// Converts the dirty rows as Blitter::run does. `cache`, when given, keeps an indexed source's converted palette from one
// run to the next: a run converts the 256 colours again only when the
// palette or the converter changed since the run before.
struct BlitLookupCache {
    uint32_t (*converter)(uint32_t) = nullptr;  // none yet
    uint32_t palette[256];
    uint32_t lookup[256];
    BlitLookupPlanes planes;
};
void blit_dirty_rows(const Blitter &blitter, const GfxState &state,
                     const uint32_t *expansion_table, uint8_t *destination,
                     ptrdiff_t destination_pitch, BlitLookupCache *cache = nullptr);

// Entry i: the 32-bit contribution of a 16-bit pixel's low byte i; entry
// 256 + i: that of its high byte i. A pixel p expands to
// table[p & 0xFF] | table[256 + (p >> 8)], in the surface's channel order.
void fill_expansion_table(uint32_t *table, int red_low);

// Caps the widest family choose_blitter may pick (default: the widest the
// processor runs). Tests and benchmarks use it to compare the families.
void blitter_limit_family(BlitFamily widest);

// Some members have a second form in the same family that does the same
// work another way (palette lookups by gather or by plain loads), and which
// one is faster depends on the processor, not on its features. By default
// both are timed on a short run the first time the member is chosen and the
// faster one is kept for the process; tests and benchmarks can pin either.
enum class BlitAlternative : uint8_t { measure, first, second };
void blitter_set_alternative(BlitAlternative way);
// Shorthand for the common case: plain only (true) or back to automatic.
void blitter_force_plain(bool plain);
// The widest family this processor can run.
BlitFamily blitter_widest_supported();

}  // namespace vq

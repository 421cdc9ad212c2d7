// The blitters over the current mode: its GfxState and its scratch buffer,
// which holds the 16-bit expansion table.
#include "gfx/core/mode.h"
#include "gfx/drivers/blitter.h"

namespace vq {

static_assert(BLIT_EXPANSION_ENTRIES * sizeof(uint32_t) <= size_t(BLIT_SCRATCH_SIZE),
              "the expansion table lives in the blitters' scratch buffer");

namespace {

// The scratch buffer comes from malloc, so it is suitably aligned for the table.
uint32_t *expansion_table() { return reinterpret_cast<uint32_t *>(gfx_blit_scratch()); }

// Runs happen on a window thread's pass, under the display lock, which
// guards this as it guards the surface the run writes.
BlitLookupCache lookup_cache;

}  // namespace

const Blitter *get_blitter(int destination_depth, int red_low) {
    const GfxState *state = gfx_state();
    if (!state) return nullptr;
    return choose_blitter(*state, expansion_table(), destination_depth, red_low);
}

const Blitter *get_color_keyed_blitter() {
    const GfxState *state = gfx_state();
    return state ? choose_color_keyed_blitter(*state) : nullptr;
}

void Blitter::run(uint8_t *destination, ptrdiff_t destination_pitch) const {
    const GfxState *state = gfx_state();
    if (state) blit_dirty_rows(*this, *state, expansion_table(), destination, destination_pitch, &lookup_cache);
}

}  // namespace vq

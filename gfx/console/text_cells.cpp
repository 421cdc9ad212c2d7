// The per-page text-cell buffers: what character and colours every cell of
// the graphics text console shows, kept per page so that page copies and
// screen reads see the text of their page.
#include "gfx/console/text_cells.h"
#include "gfx/core/context_record.h"

#include <algorithm>
#include <cstdlib>

namespace vq {

namespace {

constexpr uint32_t SPACE = 0x20;

void free_text_cells(GfxState &state) {
    if (!state.text_cells) return;
    for (int32_t p = 0; p < state.num_pages; ++p) std::free(state.text_cells[p]);
    std::free(state.text_cells);
    state.text_cells = nullptr;
}

// Each buffer holds at least one cell, so a grid of no columns still gets a
// real allocation to tell from a failed one.
bool allocate_text_cells(GfxState &state) {
    size_t cells = std::max<size_t>(1, static_cast<size_t>(std::max(0, state.text_cols)) *
                                           static_cast<size_t>(std::max(0, state.text_rows)));
    state.text_cells = static_cast<TextCell **>(std::calloc(static_cast<size_t>(state.num_pages), sizeof(TextCell *)));
    if (!state.text_cells) return false;
    for (int32_t p = 0; p < state.num_pages; ++p) {
        state.text_cells[p] = static_cast<TextCell *>(std::calloc(cells, sizeof(TextCell)));
        if (!state.text_cells[p]) return false;
    }
    return true;
}

}  // namespace

void alloc_text_cells(GfxContext *ctx, int keep) {
    GfxState *state = gfx_state();
    if (!state) return;
    free_text_cells(*state);
    if (!keep) return;
    if (!allocate_text_cells(*state)) {
        free_text_cells(*state);
        return;
    }
    fill_text_cells(0, 0, state->text_cols, state->text_rows, ctx->work_page, SPACE, ctx->fore_color, ctx->back_color);
}

void fill_text_cells(int left, int top, int right_end, int bottom_end, int page, uint32_t character, uint32_t fore,
                     uint32_t back) {
    GfxState *state = gfx_state();
    if (!state || !state->text_cells || page < 0 || page >= state->num_pages) return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right_end = std::min(right_end, state->text_cols);
    bottom_end = std::min(bottom_end, state->text_rows);
    TextCell *cells = state->text_cells[page];
    for (int row = top; row < bottom_end; ++row) {
        for (int column = left; column < right_end; ++column) cells[row * state->text_cols + column] = {character, fore, back};
    }
}

}  // namespace vq

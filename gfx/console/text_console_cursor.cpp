// The graphics text cursor: placement and the position and size queries.
#include "gfx/console/text_console.h"
#include "rt/runtime.h"

namespace vq {

extern "C" int gfx_move_cursor(int row, int column, int) {
    GfxState *state = gfx_state();
    if (!state) return 0;
    // A coordinate outside the grid is kept like one below 1: the cursor is
    // where the next glyph is drawn, so it never leaves the cells.
    if (row >= 1 && row <= state->text_rows) state->cursor_y = row - 1;
    if (column >= 1 && column <= state->text_cols) state->cursor_x = column - 1;
    state->flags &= ~GS_WRAP_PENDING;
    rt_set_console_column(state->cursor_x);
    return (((state->cursor_y & 0xFF) << 8) | (state->cursor_x & 0xFF)) + 0x0101;
}

extern "C" int gfx_cursor_col() {
    GfxState *state = gfx_state();
    return state ? state->cursor_x + 1 : 0;
}

extern "C" int gfx_cursor_row() {
    GfxState *state = gfx_state();
    return state ? state->cursor_y + 1 : 0;
}

extern "C" void gfx_get_cursor(int *column, int *row) {
    GfxState *state = gfx_state();
    if (!state) return;
    if (column) *column = state->cursor_x + 1;
    if (row) *row = state->cursor_y + 1;
}

extern "C" void gfx_get_text_size(int *columns, int *rows) {
    GfxState *state = gfx_state();
    if (!state) return;
    if (columns) *columns = state->text_cols;
    if (rows) *rows = state->text_rows;
}

void text_cursor_back() {
    GfxState *state = gfx_state();
    if (!state) return;
    if (state->flags & GS_WRAP_PENDING) {
        state->flags &= ~GS_WRAP_PENDING;
        return;
    }
    if (--state->cursor_x < 0) {
        --state->cursor_y;
        state->cursor_x = state->text_cols - 1;
    }
}

}  // namespace vq

// Whole-screen operations of the graphics text console: clearing, the text
// size (which picks the font) and reading a cell back.
#include <algorithm>
#include <cstddef>

#include "gfx/console/text_cells.h"
#include "gfx/console/text_console.h"
#include "gfx/core/color.h"
#include "gfx/core/context.h"
#include "gfx/core/internal_data.h"
#include "gfx/core/pixel_routines.h"
#include "rt/runtime.h"

namespace vq {

namespace {

constexpr uint32_t SPACE = 0x20;
constexpr int32_t OMITTED_COORDINATE = -32768;

enum ClearMode { CLEAR_PAGE = 0, CLEAR_VIEW = 1, CLEAR_TEXT_VIEW = 2 };

// The text view rows, 0-based, inside the grid.
struct RowRange {
    int top, bottom;
};

RowRange text_view_rows(const GfxState &state) {
    int first = 1, last = 1;
    rt_view_rows_get(&first, &last);
    int bottom = std::clamp(last - 1, 0, std::max(state.text_rows - 1, 0));
    return {std::clamp(first - 1, 0, bottom), bottom};
}

// A call without argument clears what the program last chose to work in:
// the graphics view if one was set, else the whole screen when the text view
// covers it, else the text view.
int resolve_clear_mode(int mode, const GfxState &state, const GfxContext &ctx) {
    if (mode != VQ_CLEAR_NO_ARGUMENT) return mode;
    if (ctx.flags & CF_VIEW_SET) return CLEAR_VIEW;
    RowRange rows = text_view_rows(state);
    return rows.top == 0 && rows.bottom == state.text_rows - 1 ? CLEAR_PAGE : CLEAR_TEXT_VIEW;
}

void move_last_point_to_view_centre(GfxContext *ctx) {
    ctx->last_x = static_cast<float>(ctx->view_left + ctx->view_width / 2);
    ctx->last_y = static_cast<float>(ctx->view_top + ctx->view_height / 2);
}

// Pixel rows first..end-1 over the whole width: the rows of a page follow
// each other without gaps, so this is one span.
void fill_pixel_rows(GfxContext *ctx, const GfxState &state, int first, int end) {
    end = std::min(end, ctx->row_count);
    if (first >= end) return;
    ctx->fill_span(context_row(ctx, first), ctx->back_color, (end - first) * state.width);
    mark_rows_dirty(ctx, first, end - 1);
}

void clear_page(GfxContext *ctx, const GfxState &state) {
    fill_pixel_rows(ctx, state, 0, state.height);
    move_last_point_to_view_centre(ctx);
    fill_text_cells(0, 0, state.text_cols, state.text_rows, ctx->work_page, SPACE, ctx->fore_color, ctx->back_color);
    gfx_move_cursor(text_view_rows(state).top + 1, 1, -1);
}

void clear_text_view(GfxContext *ctx, const GfxState &state) {
    RowRange rows = text_view_rows(state);
    fill_pixel_rows(ctx, state, rows.top * state.font->height, (rows.bottom + 1) * state.font->height);
    fill_text_cells(0, rows.top, state.text_cols, rows.bottom + 1, ctx->work_page, SPACE, ctx->fore_color,
                    ctx->back_color);
    gfx_move_cursor(rows.top + 1, 1, -1);
}

void clear_graphics_view(GfxContext *ctx) {
    for (int y = ctx->view_top; y < ctx->view_top + ctx->view_height; ++y)
        ctx->fill_span(span_address(ctx, ctx->view_left, y, ctx->view_width), ctx->back_color, ctx->view_width);
    if (ctx->view_height > 0) mark_rows_dirty(ctx, ctx->view_top, ctx->view_top + ctx->view_height - 1);
    move_last_point_to_view_centre(ctx);
}

const FontInfo *font_of_height(int height) {
    switch (height) {
    case 8: return &font_8x8;
    case 14: return &font_8x14;
    case 16: return &font_8x16;
    default: return nullptr;
    }
}

uint32_t cell_colour(const GfxState &state, const TextCell &cell, int colour_flag) {
    uint32_t chosen = colour_flag == 2 ? cell.back : cell.fore;
    if (state.depth <= 4) return cell.fore + cell.back * 16;
    if (state.depth <= 8) return cell.fore + cell.back * 256;
    if (state.depth <= 16) return expand_rgb565(chosen);
    return chosen;
}

}  // namespace

extern "C" void gfx_clear(int mode) {
    GfxState *state = gfx_state();
    if (!state) return;
    GfxContext *ctx = current_context();
    bind_target(ctx, nullptr);
    choose_pixel_routines(ctx, ctx->back_color);
    lock_screen();
    switch (resolve_clear_mode(mode, *state, *ctx)) {
    case CLEAR_PAGE: clear_page(ctx, *state); break;
    case CLEAR_TEXT_VIEW:
        if (state->font) clear_text_view(ctx, *state);
        break;
    default: clear_graphics_view(ctx); break;
    }
    unlock_screen();
}

// Only sizes whose cells are 8 pixels wide and 8, 14 or 16 high have a font;
// any other size is left alone without complaint.
extern "C" int gfx_text_size(int columns, int rows) {
    GfxState *state = gfx_state();
    if (!state) return 0;
    int previous = state->text_cols | (state->text_rows << 16);
    if (columns <= 0 && rows <= 0) return previous;
    int cell_width = columns > 0 ? state->width / columns : (state->font ? state->font->width : 0);
    int cell_height = rows > 0 ? state->height / rows : (state->font ? state->font->height : 0);
    const FontInfo *font = font_of_height(cell_height);
    if (cell_width != 8 || !font) return previous;

    state->font = font;
    if (columns > 0) state->text_cols = columns;
    if (rows > 0) state->text_rows = rows;
    GfxContext *ctx = current_context();
    alloc_text_cells(ctx, 1);
    set_view(OMITTED_COORDINATE, OMITTED_COORDINATE, OMITTED_COORDINATE, OMITTED_COORDINATE, 0, 0,
             COLOR_ABSENT | COLOR2_ABSENT);
    rt_text_view(0, 0, 1);
    gfx_clear(CLEAR_PAGE);
    return previous;
}

extern "C" int gfx_read_screen(int column, int row, int colour_flag) {
    GfxState *state = gfx_state();
    if (!state) return 0;
    if (column < 1 || column > state->text_cols || row < 1 || row > state->text_rows) return 0;
    const TextCell *cells = text_cells_of(*state, current_context()->work_page);
    if (!cells) return 0;
    const TextCell &cell = cells[static_cast<ptrdiff_t>(row - 1) * state->text_cols + (column - 1)];
    if (colour_flag == 0) return static_cast<int>(cell.character & 0xFFFF);
    return static_cast<int>(cell_colour(*state, cell, colour_flag));
}

}  // namespace vq

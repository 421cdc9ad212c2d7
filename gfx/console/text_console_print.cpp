// Printing on the graphics screen: the graphics TextDevice (glyph writes and
// scrolling on pixels and text cells) and the print operations that run the
// print engine over it.
//
// The engine keeps its writes within the view's columns and scrolls before
// it writes below the view's bottom; the device builds that view inside the
// cell grid, and the grid inside the framebuffer, so no text size, text view
// or cursor can make a print write outside the pixels or the cells.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gfx/console/text_cells.h"
#include "gfx/console/text_console.h"
#include "gfx/core/context.h"
#include "gfx/core/pixel_routines.h"
#include "rt/runtime.h"

namespace vq {

namespace {

constexpr unsigned char UNDERLINE_BYTE = 255;
constexpr uint32_t SPACE = 0x20;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;

TextConsoleTarget &target_of(TextDevice *device) {
    return *static_cast<TextConsoleTarget *>(device->handle);
}

void widen_dirty(TextConsoleTarget &t, int first, int end) {
    if (t.dirty_end <= t.dirty_first) {
        t.dirty_first = first;
        t.dirty_end = end;
        return;
    }
    t.dirty_first = std::min(t.dirty_first, first);
    t.dirty_end = std::max(t.dirty_end, end);
}

// The part of a cell at (x0, y0) that lies in the bound target: a grid that
// does not divide the screen evenly leaves partial cells at its edges.
struct CellClip {
    int width, height;
};

CellClip clip_cell(const GfxState &state, const GfxContext &ctx, int x0, int y0) {
    const FontInfo &font = *state.font;
    return {std::clamp(state.width - x0, 0, font.width), std::clamp(ctx.row_count - y0, 0, font.height)};
}

void draw_glyph(GfxContext *ctx, const GfxState &state, unsigned char byte, int x0, int y0) {
    const FontInfo &font = *state.font;
    const int row_bytes = (font.width + 7) / 8;
    const uint8_t *glyph = font.data + static_cast<size_t>(byte) * font.height * row_bytes;
    CellClip clip = clip_cell(state, *ctx, x0, y0);
    for (int gy = 0; gy < clip.height; ++gy, glyph += row_bytes) {
        for (int gx = 0; gx < clip.width; ++gx) {
            bool set = (glyph[gx / 8] >> (gx % 8)) & 1;
            ctx->plot(ctx, x0 + gx, y0 + gy, set ? ctx->fore_color : ctx->back_color);
        }
    }
}

// The byte 255 alone marks a position: a line on the cell's last pixel row,
// leaving the rest of the cell as it was.
void draw_underline(GfxContext *ctx, const GfxState &state, int x0, int y0) {
    CellClip clip = clip_cell(state, *ctx, x0, y0);
    if (clip.height < state.font->height) return;
    for (int gx = 0; gx < clip.width; ++gx) ctx->plot(ctx, x0 + gx, y0 + state.font->height - 1, ctx->fore_color);
}

void set_cells(const GfxState &state, const GfxContext &ctx, int column, int row, const char *bytes, int count) {
    TextCell *cells = text_cells_of(state, ctx.work_page);
    if (!cells) return;
    TextCell *cell = cells + static_cast<ptrdiff_t>(row) * state.text_cols + column;
    for (int i = 0; i < count; ++i)
        cell[i] = {static_cast<unsigned char>(bytes[i]), ctx.fore_color, ctx.back_color};
}

void fill_cell_rows(const GfxContext &ctx, int left, int right, int top, int bottom_end) {
    fill_text_cells(left, top, right + 1, bottom_end, ctx.work_page, SPACE, ctx.fore_color, ctx.back_color);
}

void scroll_pixels(TextConsoleTarget &t, const GfxState &state, int left, int right, int top, int bottom, int lines) {
    GfxContext *ctx = t.ctx;
    const FontInfo &font = *state.font;
    int first = top * font.height;
    int end = std::min((bottom + 1) * font.height, ctx->row_count);
    int x = left * font.width;
    int n = std::min((right - left + 1) * font.width, state.width - x);
    if (lines == 0 || first >= end || n <= 0) return;
    // Computed in 64 bits: a huge line count must clear, not overflow.
    int64_t shift = int64_t{lines} * font.height;
    if (shift < 0 || shift >= end - first) {
        for (int y = first; y < end; ++y) ctx->fill_span(span_address(ctx, x, y, n), ctx->back_color, n);
    } else {
        int kept_end = end - static_cast<int>(shift);
        for (int y = first; y < kept_end; ++y)
            depth_routines.copy_pixels(span_address(ctx, x, y, n), span_address(ctx, x, y + static_cast<int>(shift), n), n);
        for (int y = kept_end; y < end; ++y) ctx->fill_span(span_address(ctx, x, y, n), ctx->back_color, n);
    }
    widen_dirty(t, first, end);
}

void scroll_cells(const GfxState &state, const GfxContext &ctx, int left, int right, int top, int bottom, int lines) {
    TextCell *cells = text_cells_of(state, ctx.work_page);
    int height = bottom - top + 1;
    if (!cells || lines == 0 || height <= 0) return;
    if (lines < 0 || lines >= height) {
        fill_cell_rows(ctx, left, right, top, bottom + 1);
        return;
    }
    size_t count = static_cast<size_t>(right - left + 1);
    for (int row = top; row + lines <= bottom; ++row) {
        std::memmove(cells + static_cast<ptrdiff_t>(row) * state.text_cols + left,
                     cells + static_cast<ptrdiff_t>(row + lines) * state.text_cols + left, count * sizeof(TextCell));
    }
    fill_cell_rows(ctx, left, right, top + height - lines, bottom + 1);
}

bool grid_usable(const GfxState &state) {
    return state.font && state.font->data && state.text_cols > 0 && state.text_rows > 0 && state.text_cells;
}

// The text view rows made 0-based and brought inside the grid, and the
// cursor inside the grid.
TextDevice graphics_device(const GfxState &state, TextConsoleTarget &target) {
    int first = 1, last = 1;
    rt_view_rows_get(&first, &last);
    TextDevice d{};
    d.handle = &target;
    d.scroll = gfx_text_scroll;
    d.write = gfx_text_write;
    d.text_view_left = 0;
    d.text_view_right = state.text_cols - 1;
    d.text_view_bottom = std::clamp(last - 1, 0, state.text_rows - 1);
    d.text_view_top = std::clamp(first - 1, 0, d.text_view_bottom);
    d.cursor_col = std::clamp(state.cursor_x, 0, state.text_cols - 1);
    d.cursor_row = std::clamp(state.cursor_y, 0, state.text_rows - 1);
    return d;
}

void scroll_below_view(TextDevice &d) {
    if (d.cursor_row > d.text_view_bottom)
        d.scroll(&d, d.text_view_left, d.text_view_top, d.text_view_right, d.text_view_bottom,
                 d.cursor_row - d.text_view_bottom);
}

}  // namespace

TextCell *text_cells_of(const GfxState &state, int page) {
    if (!state.text_cells || page < 0 || page >= state.num_pages) return nullptr;
    return state.text_cells[page];
}

int gfx_text_write(TextDevice *device, const char *bytes, int count) {
    TextConsoleTarget &t = target_of(device);
    const GfxState &state = *gfx_state();
    int column = device->cursor_col;
    int row = device->cursor_row;
    if (row < 0 || row >= state.text_rows || column < 0 || column >= state.text_cols) return 1;
    count = std::min(count, state.text_cols - column);
    const int x0 = column * state.font->width;
    const int y0 = row * state.font->height;
    if (count == 1 && static_cast<unsigned char>(bytes[0]) == UNDERLINE_BYTE) {
        draw_underline(t.ctx, state, x0, y0);
    } else {
        for (int i = 0; i < count; ++i)
            draw_glyph(t.ctx, state, static_cast<unsigned char>(bytes[i]), x0 + i * state.font->width, y0);
    }
    widen_dirty(t, y0, std::min(y0 + state.font->height, t.ctx->row_count));
    set_cells(state, *t.ctx, column, row, bytes, count);
    return 1;
}

void gfx_text_scroll(TextDevice *device, int left, int top, int right, int bottom, int lines) {
    TextConsoleTarget &t = target_of(device);
    const GfxState &state = *gfx_state();
    scroll_pixels(t, state, left, right, top, bottom, lines);
    scroll_cells(state, *t.ctx, left, right, top, bottom, lines);
    device->cursor_row = bottom;
}

extern "C" void gfx_print(const char *bytes, int32_t length, int flags) {
    GfxState *state = gfx_state();
    if (!state || !grid_usable(*state)) return;
    if (!bytes || length < 0) length = 0;
    if (length == 0 && !(flags & VQ_PRINT_SETTLE)) return;

    GfxContext *ctx = current_context();
    bind_target(ctx, nullptr);
    choose_pixel_routines(ctx, OPAQUE_BLACK);
    lock_screen();
    TextConsoleTarget target{ctx, 0, 0};
    TextDevice device = graphics_device(*state, target);

    if (state->flags & GS_WRAP_PENDING) {
        state->flags &= ~GS_WRAP_PENDING;
        device.cursor_col = device.text_view_left;
        ++device.cursor_row;
        scroll_below_view(device);
    }
    print_text(&device, bytes, length, NEWLINE_RETURNS);
    // A full bottom row owes its line feed to the next print: the cursor
    // stays on the view's last cell so that it is still on the screen.
    if (device.cursor_col == device.text_view_left && device.cursor_row == device.text_view_bottom + 1) {
        state->flags |= GS_WRAP_PENDING;
        device.cursor_col = device.text_view_right;
        device.cursor_row = device.text_view_bottom;
    } else {
        scroll_below_view(device);
    }
    state->cursor_x = device.cursor_col;
    state->cursor_y = device.cursor_row;
    if (target.dirty_end > target.dirty_first) mark_rows_dirty(ctx, target.dirty_first, target.dirty_end - 1);
    unlock_screen();
}

// UTF-16 to bytes: a unit below 256 is that byte, any other unit is "?", and
// a high surrogate takes its partner along. Converted in pieces, so that a
// string of any length needs no allocation; a piece that ends on a full row
// leaves the line feed owed, which the next piece settles, so the pieces
// print exactly as the whole would.
extern "C" void gfx_print_wide(const uint16_t *units, int32_t length, int flags) {
    if (!units || length <= 0) {
        gfx_print(nullptr, 0, flags);
        return;
    }
    char piece[PRINT_RUN_SIZE];
    int n = 0;
    for (int32_t i = 0; i < length; ++i) {
        uint16_t unit = units[i];
        piece[n++] = unit < 256 ? static_cast<char>(unit) : '?';
        if (unit >= 0xD800 && unit <= 0xDBFF) ++i;
        if (n == PRINT_RUN_SIZE) {
            gfx_print(piece, n, flags);
            n = 0;
        }
    }
    if (n > 0) gfx_print(piece, n, flags);
}

}  // namespace vq

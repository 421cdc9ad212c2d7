// Page selection and page copies on the screen's framebuffer pages.
#include <cstddef>
#include <cstring>

#include "gfx/core/context.h"
#include "gfx/core/pixel_routines.h"

namespace vq {

namespace {

// Valid pages are 0 to num_pages - 1. A negative page fails here, which lets set_pages leave one
// page unchanged.
bool page_exists(const GfxState &state, int page) { return page >= 0 && page < state.num_pages; }

// Binds the current context with a null target and picks routines for alpha 0xFF, so plot and
// fill_span are the non-blending ones.
GfxContext *screen_context() {
    GfxContext *ctx = current_context();
    bind_target(ctx, nullptr);
    choose_pixel_routines(ctx, 0xFF000000u);
    return ctx;
}

void copy_view_rows(const GfxState &state, const GfxContext &ctx, int source, int destination) {
    if (ctx.view_width <= 0) return;
    // Gives the view's byte offset and length within a row. For example, view_left 10 and width
    // 100 at 4 bytes per pixel copy 400 bytes starting at byte 40.
    int offset = ctx.view_left * state.bytes_per_pixel;
    int bytes = ctx.view_width * state.bytes_per_pixel;
    for (int y = ctx.view_top; y < ctx.view_top + ctx.view_height; ++y) {
        // Widened before multiplying, so y * pitch cannot overflow int.
        ptrdiff_t row = static_cast<ptrdiff_t>(y) * state.pitch + offset;
        depth_routines.copy_bytes(state.page[destination] + row, state.page[source] + row, bytes);
    }
}

void copy_text_cells(const GfxState &state, int source, int destination) {
    if (!state.text_cells || !state.text_cells[source] || !state.text_cells[destination]) return;
    // The whole grid, columns times rows, is sized in size_t.
    size_t cells = static_cast<size_t>(state.text_cols) * static_cast<size_t>(state.text_rows);
    std::memcpy(state.text_cells[destination], state.text_cells[source], cells * sizeof(TextCell));
}

}  // namespace

extern "C" int set_pages(int work, int visible) {
    GfxState *state = gfx_state();
    if (!state) return -1;
    GfxContext *ctx = screen_context();
    // Packs the visible page above the work page: visible 1 with work 0 gives 0x100.
    int previous = (state->visible_page << 8) | ctx->work_page;
    // Both negative resets both to page 0. If only one is negative, page_exists rejects it and
    // that page stays as it is.
    if (work < 0 && visible < 0) work = visible = 0;
    if (page_exists(*state, work)) {
        // Every row pointer of the context is moved into the new work page, one pitch apart.
        for (int y = 0; y < ctx->row_count; ++y) ctx->rows[y] = state->page[work] + static_cast<ptrdiff_t>(y) * state->pitch;
        ctx->work_page = work;
    }
    if (page_exists(*state, visible) && visible != state->visible_page) {
        // The shown page changes under the screen lock, and every row is marked dirty.
        lock_screen();
        state->visible_page = visible;
        state->visible_buffer = state->page[visible];
        mark_all_rows_dirty();
        unlock_screen();
    }
    return previous;
}

// A driver that flips pages itself (OpenGL) presents instead of copying.
// Only the view's rectangle is copied; the text cells go along whole.
extern "C" int copy_page(int source, int destination) {
    GfxState *state = gfx_state();
    if (!state) return rt_set_error(VQ_ERR_FAILED);
    // After flipping and polling, the call reports VQ_ERR_FAILED and copies nothing.
    if (state->driver && state->driver->flip) {
        state->driver->flip();
        if (state->driver->poll_events) state->driver->poll_events();
        return rt_set_error(VQ_ERR_FAILED);
    }
    GfxContext *ctx = screen_context();
    // Negative arguments mean the work page as source and the visible page as destination.
    if (source < 0) source = ctx->work_page;
    if (destination < 0) destination = state->visible_page;
    if (!page_exists(*state, source) || !page_exists(*state, destination)) return rt_set_error(VQ_ERR_FAILED);
    if (source == destination) return rt_set_error(VQ_OK);
    // The lock counts, so a caller that holds it already only nests; the
    // rows copied onto the visible page are marked in either case.
    bool onto_visible = destination == state->visible_page;
    if (onto_visible) lock_screen();
    copy_view_rows(*state, *ctx, source, destination);
    if (onto_visible) {
        // Marks exactly the view's rows, from view_top to view_top + view_height - 1.
        if (ctx->view_height > 0) std::memset(state->dirty + ctx->view_top, 1, static_cast<size_t>(ctx->view_height));
        unlock_screen();
    }
    copy_text_cells(*state, source, destination);
    return rt_set_error(VQ_OK);
}

}  // namespace vq

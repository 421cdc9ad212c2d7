// The drawing context: its rebuild after a mode change, binding it to the
// screen or an image buffer, and the choice of pixel routines per colour.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "gfx/core/context.h"
#include "gfx/core/image_header.h"
#include "gfx/core/pixel_routines.h"
#include "rt/runtime.h"

namespace vq {

namespace {

bool ensure_row_capacity(GfxContext *ctx, int32_t rows) {
    if (rows <= ctx->row_capacity) return true;
    void *grown = std::realloc(ctx->rows, static_cast<size_t>(rows) * sizeof(uint8_t *));
    if (!grown) return false;
    ctx->rows = static_cast<uint8_t **>(grown);
    ctx->row_capacity = rows;
    return true;
}

// Points the row table at `rows` rows from `base`. When the table cannot
// grow, the target is bound with an empty view, so nothing is ever written
// through a row the table does not hold.
void point_rows(GfxContext *ctx, uint8_t *base, int32_t rows, int32_t pitch) {
    if (rows < 0) rows = 0;
    if (!ensure_row_capacity(ctx, rows)) {
        ctx->row_count = 0;
        ctx->view_width = ctx->view_height = 0;
        return;
    }
    for (int32_t i = 0; i < rows; ++i) ctx->rows[i] = base + static_cast<ptrdiff_t>(i) * pitch;
    ctx->row_count = rows;
}

void save_view(GfxContext *ctx) {
    ctx->saved_view[0] = ctx->view_left;
    ctx->saved_view[1] = ctx->view_top;
    ctx->saved_view[2] = ctx->view_width;
    ctx->saved_view[3] = ctx->view_height;
}

void restore_view(GfxContext *ctx) {
    ctx->view_left = ctx->saved_view[0];
    ctx->view_top = ctx->saved_view[1];
    ctx->view_width = ctx->saved_view[2];
    ctx->view_height = ctx->saved_view[3];
}

// A header that contradicts itself binds an empty view, so that every
// primitive clips everything away, and reports error 1. The flag makes the
// next call with the same buffer read the header again instead of taking
// the refused binding for a settled one.
void refuse_image(GfxContext *ctx, const GfxState &state) {
    ctx->view_width = ctx->view_height = 0;
    ctx->bytes_per_pixel = state.bytes_per_pixel;
    ctx->pitch = 0;
    ctx->row_count = 0;
    install_depth_routines(state.bytes_per_pixel);
    ctx->flags |= CF_IMAGE_TARGET | CF_IMAGE_REFUSED;
    rt_set_error(VQ_ERR_FAILED);
}

void bind_image(GfxContext *ctx, const GfxState &state, void *image) {
    if (!ctx->bound_image) save_view(ctx);
    const ImageHeader header = read_image_header(image, state.bytes_per_pixel);
    ctx->view_left = ctx->view_top = 0;
    if (!header.usable) return refuse_image(ctx, state);
    ctx->view_width = header.width;
    ctx->view_height = header.height;
    ctx->bytes_per_pixel = header.bytes_per_pixel;
    ctx->pitch = header.pitch;
    // An old-form image takes the screen's pixel size; the routines are
    // installed for it too, in case a new-form image of another size was
    // bound just before.
    install_depth_routines(header.bytes_per_pixel);
    point_rows(ctx, header.pixels, header.height, header.pitch);
    ctx->flags = (ctx->flags | CF_IMAGE_TARGET) & ~CF_IMAGE_REFUSED;
}

void bind_screen(GfxContext *ctx, const GfxState &state) {
    restore_view(ctx);
    ctx->bytes_per_pixel = state.bytes_per_pixel;
    ctx->pitch = state.pitch;
    point_rows(ctx, state.page[ctx->work_page], state.height, state.pitch);
    install_depth_routines(state.bytes_per_pixel);
    ctx->flags &= ~(CF_FRESH | CF_IMAGE_TARGET | CF_IMAGE_REFUSED);
}

void rebuild(GfxContext *ctx, const GfxState &state) {
    std::free(ctx->rows);
    *ctx = GfxContext{};
    ctx->serial = state.serial;
    ctx->saved_view[2] = state.width;
    ctx->saved_view[3] = state.height;
    ctx->fore_color = state.depth >= 5 && state.depth <= 8 ? 15 : state.color_mask;
    ctx->back_color = state.color_mask & 0xFF000000u;
    ctx->flags = CF_FRESH;
    if (!ensure_row_capacity(ctx, state.height)) return;  // mode set-up refuses this context
    bind_target(ctx, nullptr);
    choose_pixel_routines(ctx, 0xFF000000u);
}

}  // namespace



GfxContext *context_storage() {
    static GfxContext fallback{};
    void *slot = rt_context_slot(RT_SLOT_GRAPHICS, sizeof(GfxContext));
    return slot ? static_cast<GfxContext *>(slot) : &fallback;
}

ContextCache context_cache{};

extern "C" GfxContext *current_context(void) {
    GfxContext *ctx = context_storage();
    GfxState *state = gfx_state();
    if (state && ctx->serial != state->serial) rebuild(ctx, *state);
    // Stored only on a change, so that threads that merely read the cache
    // never race with a write.
    if (context_cache.ctx != ctx) context_cache.ctx = ctx;
    if (context_cache.slot_moves != rt_slot_moves) context_cache.slot_moves = rt_slot_moves;
    return ctx;
}

// The bound image is known by its address, but its header may have been
// rewritten since, or the memory freed and handed out again with another
// header: the header is read on every call, and a layout that differs from
// the bound one binds the image afresh, so the row table never outlives it.
bool bound_layout_differs(const GfxContext *ctx, const GfxState &state, void *image) {
    if (ctx->flags & CF_IMAGE_REFUSED) return true;
    const ImageHeader header = read_image_header(image, state.bytes_per_pixel);
    return !header.usable || header.bytes_per_pixel != ctx->bytes_per_pixel || header.pitch != ctx->pitch ||
           header.width != ctx->view_width || header.height != ctx->row_count ||
           (ctx->row_count > 0 && ctx->rows[0] != header.pixels);
}

void bind_target_slowly(GfxContext *ctx, GfxState &state, void *image) {
    if (image && (image != ctx->bound_image || bound_layout_differs(ctx, state, image)))
        bind_image(ctx, state, image);
    else if (!image && (ctx->flags & (CF_FRESH | CF_IMAGE_TARGET))) bind_screen(ctx, state);
    ctx->bound_image = image;
}

void mark_all_rows_dirty() {
    GfxState *state = gfx_state();
    if (!state) return;
    std::memset(state->dirty, 1, static_cast<size_t>(state->height) * static_cast<size_t>(state->scanline_repeat));
}

#if defined(VQ_CHECK_ROWS)
void context_access_fault(const GfxContext *ctx, int x, int y, int n) {
    std::fprintf(stderr, "drawing outside the bound target: x %d, y %d, %d pixels (rows %d, pitch %d, %d bytes per pixel)\n",
                 x, y, n, ctx->row_count, ctx->pitch, ctx->bytes_per_pixel);
    std::abort();
}
#endif

}  // namespace vq

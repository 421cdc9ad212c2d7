// Text at any pixel position, with the mode's built-in font or a caller's
// font image.
#include "gfx/draw/text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "gfx/draw/pixel_store.h"
#include "gfx/draw/primitive.h"
#include "gfx/draw/view_clip.h"

namespace vq {

namespace {

// With this combining mode the caller's colour goes to the combining
// routine exactly as given.
constexpr int COMBINE_RAW_COLOUR = 6;

struct GlyphWindow {
    int64_t first_row, end_row;     // glyph rows drawn: [first_row, end_row)
    int64_t first_col, end_col;     // glyph columns drawn
};

// Writes the set bits of one glyph inside the window; `origin` is the
// target pixel of the window's top-left corner. Rows are least significant
// bit first: bit b of byte k is column 8k + b. Returns zero when no pixel
// took a new value.
template <typename Store>
uint64_t put_glyph(const GfxContext *ctx, Store store, const uint8_t *glyph, int64_t bytes_per_row,
                   const GlyphWindow &w, Cursor origin) {
    const int bpp = ctx->bytes_per_pixel;
    // A whole glyph 8 pixels wide, the built-in fonts' width, is written a
    // row at a time by masked words where the store has them.
    if constexpr (requires { store.put_bits8(origin.p, 0u); }) {
        if (bytes_per_row == 1 && w.first_col == 0 && w.end_col == 8 && !(ctx->flags & CF_GENERAL_PATHS)) {
            const ptrdiff_t pitch = ctx->pitch;
            uint8_t *p = origin.p;
            uint64_t changes = 0;
            for (int64_t row = w.first_row; row < w.end_row; ++row, p += pitch) changes |= store.put_bits8(p, glyph[row]);
            return changes;
        }
    }
    uint64_t changes = 0;
    for (int64_t row = w.first_row; row < w.end_row; ++row, advance(origin, step_down(ctx))) {
        const uint8_t *src = glyph + row * bytes_per_row;
        for (int64_t byte = w.first_col / 8; byte * 8 < w.end_col; ++byte) {
            const int64_t lo = std::max<int64_t>(w.first_col - byte * 8, 0);
            const int64_t hi = std::min<int64_t>(w.end_col - byte * 8, 8);
            const unsigned keep = (0xFFu >> (8 - (hi - lo))) << lo;
            unsigned bits = src[byte] & keep;
            while (bits) {
                const int offset = static_cast<int>(byte * 8 + std::countr_zero(bits) - w.first_col);
                uint8_t *at = origin.p + offset * bpp;
                uint32_t before = 0, after = 0;
                std::memcpy(&before, at, static_cast<size_t>(bpp));
                store.put({at, origin.x + offset, origin.y});
                std::memcpy(&after, at, static_cast<size_t>(bpp));
                changes |= before ^ after;
                bits &= bits - 1;
            }
        }
    }
    return changes;
}

}  // namespace

void draw_builtin_text(const PlacedText &t, const FontInfo &font) {
    GfxContext *ctx = t.ctx;
    const ViewBounds view = ViewBounds::of(ctx);
    const int64_t w = font.width, h = font.height;
    if (!font.data || w <= 0 || h <= 0 || t.count <= 0 || view.empty()) return;
    if (t.x + t.count * w <= view.left || t.x >= view.right || t.y + h <= view.top ||
        t.y >= view.bottom)
        return;
    GlyphWindow window{std::max<int64_t>(view.top - t.y, 0),
                       std::min<int64_t>(view.bottom - t.y, h), 0, 0};
    // Whole cells left of the view are skipped; cells past the right edge
    // are dropped.
    const int64_t first = t.x < view.left ? (view.left - t.x) / w : 0;
    const int64_t excess = t.x + t.count * w - view.right;
    const int64_t last = excess > 0 ? t.count - excess / w : t.count;
    const int64_t bytes_per_row = (w + 7) / 8;
    const int64_t top = t.y + window.first_row;

    uint64_t changes = 0;
    ScreenLock lock;
    with_pixel_store(ctx, t.colour, [&](auto store) {
        for (int64_t i = first; i < last; ++i) {
            const int64_t cell = t.x + i * w;
            window.first_col = std::max<int64_t>(view.left - cell, 0);
            window.end_col = std::min<int64_t>(view.right - cell, w);
            if (window.first_col >= window.end_col) continue;
            const uint8_t *glyph = font.data + t.chars[i] * h * bytes_per_row;
            const Cursor origin = cursor_at(ctx, static_cast<int>(cell + window.first_col),
                                            static_cast<int>(top));
            changes |= put_glyph(ctx, store, glyph, bytes_per_row, window, origin);
        }
    });
    // A text drawn over itself, as a caption redrawn on every frame, leaves
    // nothing to show again.
    if (changes) mark_rows_dirty(ctx, static_cast<int>(top), static_cast<int>(t.y + window.end_row - 1));
}

extern "C" int gfx_draw_text(void *image, float x, float y, uint32_t flags,
                             StringDescriptor *text, uint32_t colour, void *font, int mode,
                             GfxCombineFn combine, int param1, int param2) {
    rt_set_error(VQ_OK);
    GfxContext *ctx = primitive_context(image);
    int error = VQ_OK;
    if (!text || (ctx && (ctx->flags & CF_IMAGE_REFUSED))) {
        error = VQ_ERR_FAILED;
    } else if (ctx && text->data) {
        uint32_t c = colour;
        if (mode == COMBINE_RAW_COLOUR) choose_pixel_routines(ctx, c);
        else c = primitive_colour(ctx, colour, flags, ctx->fore_color);
        resolve_relative(ctx, flags & COORD_MASK, &x, &y, nullptr, nullptr);
        const DevicePoint p = to_device(ctx, x, y);
        const PlacedText placed{ctx, c, p.x, p.y, reinterpret_cast<const uint8_t *>(text->data),
                                VQ_STR_LENGTH(text)};
        if (font) error = draw_image_font_text(placed, font, combine, param1, param2);
        else if (gfx_state()->font) draw_builtin_text(placed, *gfx_state()->font);
    }
    rt_str_release_temp(text);
    return error != VQ_OK ? rt_set_error(error) : VQ_OK;
}

}  // namespace vq

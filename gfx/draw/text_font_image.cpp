// Text with a caller-supplied font: an image buffer whose row 0 describes
// the characters (byte 0 zero, first and last character, one width byte per
// character) and whose rows 1 and below hold the glyphs side by side.
#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/core/image_header.h"
#include "gfx/draw/primitive.h"
#include "gfx/draw/text.h"
#include "gfx/draw/view_clip.h"

namespace vq {

namespace {

struct Glyph {
    int64_t width = 0;
    const uint8_t *source = nullptr;  // null: the font has no such character
};

}  // namespace

int draw_image_font_text(const PlacedText &t, const void *font_image, GfxCombineFn combine,
                         int param1, int param2) {
    GfxContext *ctx = t.ctx;
    const ViewBounds view = ViewBounds::of(ctx);
    const ImageHeader header = read_image_header(font_image, gfx_state()->bytes_per_pixel);
    if (!header.usable) return VQ_ERR_FAILED;
    const int64_t rows = int64_t{header.height} - 1;
    if (t.y + rows <= view.top || t.y >= view.bottom) return VQ_OK;

    // The glyphs are stepped through at the pixel size the font states.
    const int64_t bytes_per_pixel = header.stated_bytes_per_pixel;
    const int64_t pitch = header.pitch;
    const uint8_t *description = header.pixels;
    if (bytes_per_pixel != ctx->bytes_per_pixel || pitch <= 3 || rows <= 0 ||
        description[0] != 0 || !combine)
        return VQ_ERR_FAILED;
    int first_char = description[1], last_char = description[2];
    if (first_char > last_char) std::swap(first_char, last_char);
    // The width bytes must lie in the description row itself.
    if (3 + (last_char - first_char + 1) > pitch) return VQ_ERR_FAILED;

    const int64_t first_row = std::max<int64_t>(view.top - t.y, 0);
    const int64_t end_row = std::min<int64_t>(view.bottom - t.y, rows);
    const uint8_t *glyph_row = header.pixels + (1 + first_row) * pitch;
    Glyph glyphs[256];
    int64_t total_width = 0;
    for (int c = first_char; c <= last_char; ++c) {
        const int64_t w = description[3 + c - first_char];
        glyphs[c] = {w, glyph_row + total_width * bytes_per_pixel};
        total_width += w;
    }
    // Glyphs laid side by side must fit in one row of the font image.
    if (total_width > pitch / bytes_per_pixel) return VQ_ERR_FAILED;

    const int64_t drawn_rows = end_row - first_row;
    const int64_t top = t.y + first_row;
    ScreenLock lock;
    int64_t x = t.x;
    for (int64_t i = 0; i < t.count && x < view.right; ++i) {
        const Glyph &g = glyphs[t.chars[i]];
        if (!g.source) {
            x += drawn_rows;
            continue;
        }
        const int64_t x1 = std::max(x, view.left), x2 = std::min(x + g.width, view.right);
        if (x2 > x1) {
            combine(g.source + (x1 - x) * bytes_per_pixel,
                    span_address(ctx, static_cast<int>(x1), static_cast<int>(top),
                                 static_cast<int>(x2 - x1)),
                    static_cast<int>(x2 - x1), static_cast<int>(drawn_rows),
                    static_cast<int>(pitch), ctx->pitch, t.colour, param1, param2);
        }
        x += g.width;
    }
    mark_rows_dirty(ctx, static_cast<int>(top), static_cast<int>(top + drawn_rows - 1));
    return VQ_OK;
}

}  // namespace vq

// Text with a caller-supplied font: an image buffer whose row 0 describes
// the characters (byte 0 zero, first and last character, one width byte per
// character) and whose rows 1 and below hold the glyphs side by side.
#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/draw/primitive.h"
#include "gfx/draw/text.h"
#include "gfx/draw/view_clip.h"

namespace vq {

namespace {

constexpr uint32_t NEW_HEADER_TYPE = 7;
constexpr int NEW_HEADER_SIZE = 32;
constexpr int OLD_HEADER_SIZE = 4;

struct ImageLayout {
    int64_t bytes_per_pixel;
    int64_t width, height, pitch;
    const uint8_t *pixels;
};

template <typename T>
T read_field(const uint8_t *at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The layout an image header describes; the old 4-byte form has no pitch of
// its own and is laid out at the screen's pixel size.
ImageLayout image_layout(const void *image, int64_t screen_bytes_per_pixel) {
    const auto *h = static_cast<const uint8_t *>(image);
    if (read_field<uint32_t>(h) == NEW_HEADER_TYPE) {
        return {read_field<uint32_t>(h + 4), read_field<uint32_t>(h + 8),
                read_field<uint32_t>(h + 12), read_field<uint32_t>(h + 16), h + NEW_HEADER_SIZE};
    }
    const uint16_t packed = read_field<uint16_t>(h);
    const int64_t width = packed >> 3;
    return {packed & 7, width, read_field<uint16_t>(h + 2), width * screen_bytes_per_pixel,
            h + OLD_HEADER_SIZE};
}

struct Glyph {
    int64_t width = 0;
    const uint8_t *source = nullptr;  // null: the font has no such character
};

}  // namespace

int draw_image_font_text(const PlacedText &t, const void *font_image, GfxCombineFn combine,
                         int param1, int param2) {
    GfxContext *ctx = t.ctx;
    const ViewBounds view = ViewBounds::of(ctx);
    const ImageLayout font = image_layout(font_image, gfx_state()->bytes_per_pixel);
    const int64_t rows = font.height - 1;
    if (t.y + rows <= view.top || t.y >= view.bottom) return VQ_OK;

    const uint8_t *description = font.pixels;
    if (font.bytes_per_pixel != ctx->bytes_per_pixel || font.pitch <= 3 || rows <= 0 ||
        description[0] != 0 || !combine)
        return VQ_ERR_FAILED;
    int first_char = description[1], last_char = description[2];
    if (first_char > last_char) std::swap(first_char, last_char);
    // The width bytes must lie in the description row itself.
    if (3 + (last_char - first_char + 1) > font.pitch) return VQ_ERR_FAILED;

    const int64_t first_row = std::max<int64_t>(view.top - t.y, 0);
    const int64_t end_row = std::min<int64_t>(view.bottom - t.y, rows);
    const uint8_t *glyph_row = font.pixels + (1 + first_row) * font.pitch;
    Glyph glyphs[256];
    int64_t total_width = 0;
    for (int c = first_char; c <= last_char; ++c) {
        const int64_t w = description[3 + c - first_char];
        glyphs[c] = {w, glyph_row + total_width * font.bytes_per_pixel};
        total_width += w;
    }
    // Glyphs laid side by side must fit in one row of the font image.
    if (total_width > font.pitch / font.bytes_per_pixel) return VQ_ERR_FAILED;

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
            combine(g.source + (x1 - x) * font.bytes_per_pixel,
                    span_address(ctx, static_cast<int>(x1), static_cast<int>(top),
                                 static_cast<int>(x2 - x1)),
                    static_cast<int>(x2 - x1), static_cast<int>(drawn_rows),
                    static_cast<int>(font.pitch), ctx->pitch, t.colour, param1, param2);
        }
        x += g.width;
    }
    mark_rows_dirty(ctx, static_cast<int>(top), static_cast<int>(top + drawn_rows - 1));
    return VQ_OK;
}

}  // namespace vq

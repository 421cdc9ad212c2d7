// The visible page as an indexed image.
#include "gfx/drivers/capture_canvas.h"

#include <algorithm>
#include <cstring>

#include "gfx/core/color.h"

namespace vq {

namespace {

// The fixed palette for 16- and 32-bit pixels has 8 x 8 x 4 = 256 colours, so a colour number
// packs 3 bits of red, 3 of green and 2 of blue.
constexpr int RED_LEVELS = 8, GREEN_LEVELS = 8, BLUE_LEVELS = 4;

// Swaps the outer bytes so a device palette entry held as 0xBBGGRR becomes 0xRRGGBB; 0x0000FF, for
// example, becomes 0xFF0000.
uint32_t device_rgb(uint32_t bgr) { return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF); }

uint32_t nearest_level(uint32_t channel, int levels) {
    // Rounds to the nearest level: a channel of 200 with 8 levels gives (200 * 7 + 127) / 255 = 5.
    return (channel * static_cast<uint32_t>(levels - 1) + 127) / 255;
}

// Turns a level back into a channel value: level 5 of 8 gives 5 * 255 / 7 = 182, and the top level
// always gives 255.
uint32_t level_value(uint32_t level, int levels) { return level * 255 / static_cast<uint32_t>(levels - 1); }

uint8_t direct_colour_number(uint32_t rgb) {
    const uint32_t r = nearest_level((rgb >> 16) & 0xFF, RED_LEVELS);
    const uint32_t g = nearest_level((rgb >> 8) & 0xFF, GREEN_LEVELS);
    const uint32_t b = nearest_level(rgb & 0xFF, BLUE_LEVELS);
    return static_cast<uint8_t>((r << 5) | (g << 2) | b);
}

void set_palette(const GfxState &gs, Canvas &canvas) {
    canvas.palette.fill(0);
    // Paletted modes copy 1 << bits device entries; the rest stay zero, as Canvas requires.
    if (gs.bytes_per_pixel == 1) {
        canvas.bits = std::clamp(static_cast<int>(gs.depth), 1, 8);
        for (int i = 0; i < (1 << canvas.bits); ++i) canvas.palette[i] = device_rgb(gs.device_palette[i]);
        return;
    }
    canvas.bits = 8;
    // Entry i is decoded with the same bit layout that direct_colour_number packs, so each colour
    // number names the colour it was rounded to.
    for (uint32_t i = 0; i < 256; ++i)
        canvas.palette[i] = (level_value(i >> 5, RED_LEVELS) << 16) | (level_value((i >> 2) & 7, GREEN_LEVELS) << 8) |
                            level_value(i & 3, BLUE_LEVELS);
}

uint32_t direct_pixel(const GfxState &gs, const uint8_t *row, int x) {
    if (gs.bytes_per_pixel == 2) {
        uint16_t v;
        // memcpy reads the pixel without assuming the row is aligned for a 16-bit load.
        std::memcpy(&v, row + 2 * x, 2);
        return expand_rgb565(v);
    }
    uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
}

// One framebuffer row as colour numbers, each repeated `scale` times.
void colour_numbers(const GfxState &gs, const uint8_t *row, uint8_t mask, int scale, uint8_t *out) {
    // One byte per pixel at scale 1 needs no repetition, so the masked bytes are copied straight
    // out.
    if (gs.bytes_per_pixel == 1 && scale == 1) {
        for (int x = 0; x < gs.width; ++x) out[x] = row[x] & mask;
        return;
    }
    for (int x = 0; x < gs.width; ++x) {
        const uint8_t n = gs.bytes_per_pixel == 1 ? row[x] & mask : direct_colour_number(direct_pixel(gs, row, x));
        std::memset(out + static_cast<size_t>(x) * scale, n, static_cast<size_t>(scale));
    }
}

}  // namespace

void canvas_screen_size(const GfxState &gs, int scale, int &width, int &height) {
    width = gs.width * scale;
    height = gs.height * std::max(1, static_cast<int>(gs.scanline_repeat)) * scale;
}

void canvas_from_screen(const GfxState &gs, int scale, Canvas &canvas) {
    set_palette(gs, canvas);
    // The mask keeps every colour number below 1 << bits, inside the entries set_palette filled.
    const auto mask = static_cast<uint8_t>((1u << canvas.bits) - 1);
    const size_t width = static_cast<size_t>(canvas.width);
    canvas.pixels.assign(width * static_cast<size_t>(canvas.height), 0);
    int screen_width = 0, screen_height = 0;
    canvas_screen_size(gs, scale, screen_width, screen_height);
    const size_t copied = static_cast<size_t>(std::min(screen_width, canvas.width));
    // Canvas rows per screen line: a 200-line mode with scanline_repeat 2 at scale 3 gives 1200 /
    // 200 = 6.
    const int rows_per_line = screen_height / std::max(1, static_cast<int>(gs.height));
    std::vector<uint8_t> line(static_cast<size_t>(screen_width));
    // Stops once the canvas is full; rows below a smaller screen keep colour 0 from the assign
    // above.
    for (int y = 0; y < gs.height && y * rows_per_line < canvas.height; ++y) {
        const uint8_t *row = gs.visible_buffer + static_cast<size_t>(y) * static_cast<size_t>(gs.pitch);
        colour_numbers(gs, row, mask, scale, line.data());
        const int last = std::min((y + 1) * rows_per_line, canvas.height);
        for (int d = y * rows_per_line; d < last; ++d)
            std::memcpy(canvas.pixels.data() + static_cast<size_t>(d) * width, line.data(), copied);
    }
}

}  // namespace vq

// Text with a caller-supplied font whose description row (byte 0, first and
// last character, the widths), glyph rows and pitch come from the input,
// drawn at any position with any text. The combining routine does what a
// real one does, reading every source pixel and writing every destination
// pixel it is handed, and checks that both lie inside their images.
//
// Input: pitch (1 byte, 4 to 259), glyph rows (1 byte, 1 to 16), x and y
// (int16 each), text length (1 byte), the text, then the font image's rows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "vq/state.h"
#include "vq/vq.h"

namespace {

constexpr int SCREEN_W = 64, SCREEN_H = 48;

struct Images {
    const uint8_t *font_begin, *font_end;
    const uint8_t *screen_begin, *screen_end;
} images;

void combine(const uint8_t *source, uint8_t *destination, int width, int height, int source_pitch,
             int destination_pitch, uint32_t, int, int) {
    fuzz_check(width > 0 && height > 0, "a glyph piece has pixels");
    for (int row = 0; row < height; ++row) {
        const uint8_t *from = source + static_cast<ptrdiff_t>(row) * source_pitch;
        uint8_t *to = destination + static_cast<ptrdiff_t>(row) * destination_pitch;
        fuzz_check(from >= images.font_begin && from + width <= images.font_end,
                   "glyph rows lie inside the font image");
        fuzz_check(to >= images.screen_begin && to + width <= images.screen_end,
                   "destination rows lie inside the screen");
        for (int x = 0; x < width; ++x) to[x] = static_cast<uint8_t>(to[x] ^ from[x]);
    }
}

int16_t int16_at(const uint8_t *at) {
    int16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = gfx_screen_sized(SCREEN_W, SCREEN_H, 8, 1, SF_NULL_DRIVER, 0) == VQ_OK;
    if (!ready || size < 7) return 0;
    const uint32_t pitch = 4u + data[0];
    const uint32_t rows = 1u + (data[1] & 15);  // glyph rows below the description row
    const float x = int16_at(data + 2), y = int16_at(data + 4);
    const size_t text_length = data[6];
    data += 7;
    size -= 7;
    if (size < text_length) return 0;
    const std::vector<uint8_t> text(data, data + text_length);
    data += text_length;
    size -= text_length;

    // The font image holds exactly the rows its header claims.
    const size_t pixel_bytes = static_cast<size_t>(pitch) * (rows + 1);
    std::vector<uint8_t> font(32 + pixel_bytes, 0);
    const uint32_t header[5] = {7, 1, pitch, rows + 1, pitch};
    std::memcpy(font.data(), header, sizeof header);
    std::memcpy(font.data() + 32, data, size < pixel_bytes ? size : pixel_bytes);

    const GfxState *state = gfx_state();
    images = {font.data() + 32, font.data() + font.size(), state->page[0],
              state->page[0] + static_cast<size_t>(state->pitch) * state->height};
    StringDescriptor *s = rt_str_from_literal(reinterpret_cast<const char *>(text.data()),
                                              static_cast<int32_t>(text.size()));
    const int result = gfx_draw_text(nullptr, x, y, COORD_POINT_ABS, s, 7, font.data(), 0, combine, 0, 0);
    fuzz_check(result == VQ_OK || result == VQ_ERR_FAILED, "the result is an error number");
    return 0;
}

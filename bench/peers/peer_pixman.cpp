// The rows pixman has: solid fills and the conversions, as SRC composites.
#include <cstring>
#include <memory>

#include "bench/blit_rows.h"
#include "bench/draw_rows.h"
#include "bench/peers/peers.h"

#include <pixman.h>

namespace {

using draw_rows::CIRCLE_RADIUS, draw_rows::COLOUR, draw_rows::DIAGONALS, draw_rows::HEIGHT, draw_rows::TEXT_LINE,
    draw_rows::WIDTH, draw_rows::circle_x, draw_rows::circle_y, draw_rows::point_x, draw_rows::point_y,
    draw_rows::report_sweep;

// pixman_fill takes its stride in 32-bit words.
void fill_rows(benchmark::State &state, int depth, int rows_per_fill) {
    // Stride in words: at depth 32 each row is WIDTH words, at depth 8 WIDTH / 4.
    const int stride_words = WIDTH * depth / 8 / 4;
    std::vector<uint32_t> bits(size_t(stride_words) * HEIGHT);
    int y = 0;
    for (auto _ : state) {
        pixman_fill(bits.data(), stride_words, depth, 0, y, WIDTH, rows_per_fill, COLOUR);
        benchmark::ClobberMemory();
        // With one row per fill the target walks down the image and wraps; with HEIGHT rows y
        // stays 0, so every box is the whole image.
        y = (y + rows_per_fill) % HEIGHT;
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * rows_per_fill * depth / 8);
}
void horizontal_line(benchmark::State &state, int depth) { fill_rows(state, depth, 1); }
void filled_box(benchmark::State &state, int depth) { fill_rows(state, depth, HEIGHT); }

pixman_format_code_t format_of(int depth) {
    switch (depth) {
    case 8: return PIXMAN_c8;
    case 16: return PIXMAN_r5g6b5;
    case 24: return PIXMAN_r8g8b8;
    // Any depth other than 8, 16 and 24 is treated as 32-bit with an unused top byte.
    default: return PIXMAN_x8r8g8b8;
    }
}

struct ImageDeleter {
    // Lets Image drop the reference that pixman_image_create_bits returned when it goes out of
    // scope.
    void operator()(pixman_image_t *image) const { pixman_image_unref(image); }
};
using Image = std::unique_ptr<pixman_image_t, ImageDeleter>;

// Rows padded to whole 32-bit words, as pixman wants them.
int stride_of(int bytes_per_pixel) { return (WIDTH * bytes_per_pixel + 3) / 4 * 4; }

void convert(benchmark::State &state, blit_rows::Conversion c) {
    const blit_rows::Source source(c);
    const int from_stride = stride_of(c.source_bytes), to_stride = stride_of(c.surface_bytes);
    // Word vectors sized from byte strides, since pixman_image_create_bits takes its pixels as
    // uint32_t rows.
    std::vector<uint32_t> from_bits(size_t(from_stride) * HEIGHT / 4), to_bits(size_t(to_stride) * HEIGHT / 4);
    std::memcpy(from_bits.data(), source.pixels.data(), source.pixels.size());
    Image from(pixman_image_create_bits(format_of(c.source_depth), WIDTH, HEIGHT, from_bits.data(), from_stride));
    Image to(pixman_image_create_bits(format_of(c.depth), WIDTH, HEIGHT, to_bits.data(), to_stride));
    // The images point into the vectors, which outlive them because they were declared first.
    if (!from || !to) {
        state.SkipWithError("no pixman image");
        return;
    }
    // Lives as long as the source image, which keeps only a pointer to it.
    auto indexed = std::make_unique<pixman_indexed_t>();
    // Only an 8-bit source needs a table mapping each index to a colour.
    if (c.source_depth == 8) {
        indexed->color = 1;
        for (int i = 0; i < 256; ++i) {
            const uint32_t colour = source.palette[i];  // 0x00BBGGRR
            // Swaps red and blue and sets full alpha: 0x00332211 becomes 0xFF112233.
            indexed->rgba[i] = 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
        }
        pixman_image_set_indexed(from.get(), indexed.get());
    }
    for (auto _ : state) {
        // SRC replaces the destination outright, so the timing covers conversion and store without
        // blending; no mask is given.
        pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0, WIDTH, HEIGHT);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(blit_rows::output_bytes(c)));
}

}  // namespace

// Pixman has no point, line, circle or text call here, so those slots stay null and those rows get
// no pixman column.
const peers::Library peers::pixman = {
    .name = "pixman",
    .horizontal_line = horizontal_line,
    .filled_box = filled_box,
    .convert = convert,
};

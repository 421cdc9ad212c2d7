// The rows through Allegro 4's memory bitmaps, without a graphics mode.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "bench/blit_rows.h"
#include "bench/draw_rows.h"
#include "bench/peers/peers.h"

#include <allegro.h>

namespace {

using draw_rows::CIRCLE_RADIUS, draw_rows::COLOUR, draw_rows::DIAGONALS, draw_rows::HEIGHT, draw_rows::TEXT_LINE,
    draw_rows::WIDTH, draw_rows::circle_x, draw_rows::circle_y, draw_rows::point_x, draw_rows::point_y,
    draw_rows::report_sweep;

// Installs Allegro on the first call only and caches the result in a function-local static, so a
// failed install is never retried and every later row is skipped.
bool started() {
    static const bool ok = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
    return ok;
}

// A cleared bitmap of the row's depth, freed when the benchmark ends.
struct Bitmap {
    // Stays null when Allegro did not start or the bitmap could not be made; each row checks it
    // and returns before its timing loop.
    BITMAP *bmp = nullptr;
    Bitmap(benchmark::State &state, int depth, int width = WIDTH, int height = HEIGHT) {
        if (started()) bmp = create_bitmap_ex(depth, width, height);
        if (!bmp) {
            state.SkipWithError("no Allegro bitmap");
            return;
        }
        // Every row starts from an all-zero bitmap, whatever its depth.
        clear_to_color(bmp, 0);
    }
    ~Bitmap() {
        if (bmp) destroy_bitmap(bmp);
    }
    // Copying is deleted so the bitmap is destroyed exactly once.
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;
};

void point(benchmark::State &state, int depth) {
    Bitmap b(state, depth);
    if (!b.bmp) return;
    int i = 0;
    for (auto _ : state) {
        // The counter moves each plot to a new position through point_x and point_y, the same
        // helpers the SDL point row uses.
        putpixel(b.bmp, point_x(i), point_y(i), COLOUR);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void horizontal_line(benchmark::State &state, int depth) {
    Bitmap b(state, depth);
    if (!b.bmp) return;
    int y = 0;
    for (auto _ : state) {
        hline(b.bmp, 0, y, WIDTH - 1, COLOUR);
        // Walks down one row per iteration and wraps back to row 0 after HEIGHT - 1.
        y = (y + 1) % HEIGHT;
    }
    // Bytes are the pixels drawn times bytes per pixel: at depth 32 each line counts WIDTH * 4
    // bytes, at depth 8 WIDTH bytes.
    state.SetBytesProcessed(state.iterations() * WIDTH * depth / 8);
}

void filled_box(benchmark::State &state, int depth) {
    Bitmap b(state, depth);
    if (!b.bmp) return;
    for (auto _ : state) rectfill(b.bmp, 0, 0, WIDTH - 1, HEIGHT - 1, COLOUR);
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * depth / 8);
}

void diagonal_sweep(benchmark::State &state, int depth) {
    Bitmap b(state, depth);
    if (!b.bmp) return;
    for (auto _ : state)
        for (int n = 1; n <= DIAGONALS; ++n) line(b.bmp, n, 0, 0, n, COLOUR);
    report_sweep(state);
}

void circles(benchmark::State &state, int depth, bool fill) {
    Bitmap b(state, depth);
    if (!b.bmp) return;
    int i = 0;
    for (auto _ : state) {
        if (fill)
            circlefill(b.bmp, circle_x(i), circle_y(i), CIRCLE_RADIUS, COLOUR);
        else
            circle(b.bmp, circle_x(i), circle_y(i), CIRCLE_RADIUS, COLOUR);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void text80(benchmark::State &state, int depth) {
    Bitmap b(state, depth);
    if (!b.bmp) return;
    int y = 0;
    for (auto _ : state) {
        // A background of -1 leaves the pixels behind the glyphs untouched; each line moves down 8
        // pixels and wraps at HEIGHT.
        textout_ex(b.bmp, font, TEXT_LINE, 0, y, COLOUR, -1);
        y = (y + 8) % HEIGHT;
    }
    state.SetItemsProcessed(state.iterations());
}

// A blit between depths converts; an 8-bit source goes through the selected
// palette, whose channels Allegro keeps in six bits.
void convert(benchmark::State &state, blit_rows::Conversion c) {
    Bitmap from(state, c.source_depth), to(state, c.depth);
    if (!from.bmp || !to.bmp) return;
    const blit_rows::Source source(c);
    // Copies row by row through the bitmap's line pointers, since Allegro gives each row its own
    // pointer.
    for (int y = 0; y < HEIGHT; ++y)
        std::memcpy(from.bmp->line[y], source.pixels.data() + size_t(y) * WIDTH * c.source_bytes,
                    size_t(WIDTH) * c.source_bytes);
    PALETTE palette;
    for (int i = 0; i < PAL_SIZE; ++i) {
        const uint32_t colour = source.palette[i];
        // Drops each 8-bit channel to six bits: 0xFF becomes 63, 0x80 becomes 32.
        palette[i].r = static_cast<unsigned char>((colour & 0xFF) >> 2);
        palette[i].g = static_cast<unsigned char>((colour >> 8 & 0xFF) >> 2);
        palette[i].b = static_cast<unsigned char>((colour >> 16 & 0xFF) >> 2);
    }
    // Selected before the timing loop so every blit uses it, and unselected after, so no later row
    // sees this palette.
    select_palette(palette);
    for (auto _ : state) {
        blit(from.bmp, to.bmp, 0, 0, 0, 0, WIDTH, HEIGHT);
        // Keeps the compiler from treating the blit's stores as unused.
        benchmark::ClobberMemory();
    }
    unselect_palette();
    state.SetBytesProcessed(state.iterations() * int64_t(blit_rows::output_bytes(c)));
}

}  // namespace

const peers::Library peers::allegro = {
    .name = "allegro4",
    .point = point,
    .horizontal_line = horizontal_line,
    .filled_box = filled_box,
    .diagonal_sweep = diagonal_sweep,
    .circles = circles,
    .text80 = text80,
    .convert = convert,
};

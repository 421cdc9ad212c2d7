// The drawing primitives on 640x480 screens at 8 and 32 bits per pixel,
// with a plain memset of the same bytes as the yardstick for fills.
//
// Goals: filled boxes and full-width lines within 10% of memset; the sweep
// of diagonals at 2200 Mpixels/s or more; a radius-20 outline in 330 ns, a
// filled one in 185 ns; an 80-character line in the 8x8 font in 5 us.
#include "bench/draw_rows.h"

namespace {

using namespace draw_rows;

#define DEPTHS(work)                      \
    BENCHMARK_CAPTURE(work, 8_bit, 8);    \
    BENCHMARK_CAPTURE(work, 32_bit, 32)
DEPTHS(point);
DEPTHS(horizontal_line);
DEPTHS(memset_row);
DEPTHS(filled_box);
DEPTHS(memset_screen);
DEPTHS(diagonal_sweep);
DEPTHS(circle_outline);
DEPTHS(circle_filled);
DEPTHS(text80);

}  // namespace

BENCHMARK_MAIN();

// bench_peers: the rows of bench_draw and bench_blitter, each measured
// through this library and through the graphics libraries people compare it
// with, in one binary so that one run gives comparable figures.
//
// A row's benchmarks are named "<row>/<library>"; tools/peers-table.py
// turns a run into one table. Each library lives in its own file because
// their headers do not mix, and describes itself by one record whose empty
// slots are the rows it has no call for.
#pragma once

#include <benchmark/benchmark.h>

#include "bench/blit_rows.h"

namespace peers {

using DepthRow = void (*)(benchmark::State &, int depth);
using CircleRow = void (*)(benchmark::State &, int depth, bool fill);
using ConvertRow = void (*)(benchmark::State &, blit_rows::Conversion);

struct Library {
    const char *name;
    DepthRow point, horizontal_line, filled_box, diagonal_sweep;
    CircleRow circles;
    DepthRow text80;
    ConvertRow convert;
};

extern const Library allegro, sdl, pixman;

}  // namespace peers

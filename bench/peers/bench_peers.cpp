// This library's rows and their yardsticks beside the peers' rows.
//   tools/peers-table.py build/release/bench/peers/bench_peers
#include <string>

#include "bench/draw_rows.h"
#include "bench/peers/peers.h"

namespace {

using peers::Library;

// Adapts the shared circle row, whose fill argument is an int, to the CircleRow signature that
// takes a bool.
void circles(benchmark::State &state, int depth, bool fill) { draw_rows::circles(state, depth, fill ? 1 : 0); }
// As a back end gets it: the member choose_blitter picks on its own.
void convert(benchmark::State &state, blit_rows::Conversion c) { blit_rows::run_blitter(state, c, nullptr); }

// This library's record fills every slot, so it gets every draw row at both depths and every
// conversion.
const Library ours = {
    .name = "vellumark",
    .point = draw_rows::point,
    .horizontal_line = draw_rows::horizontal_line,
    .filled_box = draw_rows::filled_box,
    .diagonal_sweep = draw_rows::diagonal_sweep,
    .circles = circles,
    .text80 = draw_rows::text80,
    .convert = convert,
};

// Only the line and box slots are set, so only hline_8, hline_32, box_8 and box_32 get a "/memset"
// column; null slots register nothing.
const Library yardsticks = {
    .name = "memset",
    .horizontal_line = draw_rows::memset_row,
    .filled_box = draw_rows::memset_screen,
};

// Plain stores give a floor for the diagonal and circle rows only.
const Library bare_stores = {
    .name = "stores",
    .diagonal_sweep = draw_rows::diagonal_stores,
    .circles = draw_rows::disc_fills,
};

// For example ("hline", 32) gives "hline_32".
std::string row_name(const char *work, int depth) { return std::string(work) + "_" + std::to_string(depth); }

template <typename Fn, typename... Args>
void add(const std::string &row, const char *library, Fn fn, Args... args) {
    // A null slot means the library has no call for that row, so the row is left out rather than
    // registered empty.
    if (fn) benchmark::RegisterBenchmark((row + "/" + library).c_str(), fn, args...);
}

void register_library(const Library &l) {
    for (int depth : {8, 32}) {
        add(row_name("point", depth), l.name, l.point, depth);
        add(row_name("hline", depth), l.name, l.horizontal_line, depth);
        add(row_name("box", depth), l.name, l.filled_box, depth);
        add(row_name("diagonals", depth), l.name, l.diagonal_sweep, depth);
        add(row_name("circle", depth), l.name, l.circles, depth, false);
        add(row_name("filled_circle", depth), l.name, l.circles, depth, true);
        add(row_name("text", depth), l.name, l.text80, depth);
    }
    // Conversion rows are named by the conversion alone, with no depth suffix, and run once per
    // conversion.
    for (const blit_rows::Conversion &c : blit_rows::CONVERSIONS) add(c.name, l.name, l.convert, c);
}

void register_memcpy() {
    // Each conversion also gets a plain copy of the same output size as its reference.
    for (const blit_rows::Conversion &c : blit_rows::CONVERSIONS)
        benchmark::RegisterBenchmark((std::string(c.name) + "/memcpy").c_str(), blit_rows::run_memcpy,
                                     blit_rows::output_bytes(c));
    benchmark::RegisterBenchmark("32_to_16/narrowing", blit_rows::run_narrowing);
}

}  // namespace

int main(int argc, char **argv) {
    for (const Library *l : {&ours, &yardsticks, &bare_stores, &peers::allegro, &peers::sdl, &peers::pixman}) register_library(*l);
    register_memcpy();
    // All rows are registered before Initialize, and flags left over after it end the run with
    // status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

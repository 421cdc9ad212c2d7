// The blitters at 640 x 480 with every row dirty, each family beside a
// memcpy of the same number of output bytes, so that the ratio to the copy
// can be read off one run:
//   bench_blitter --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <string>

#include "bench/blit_rows.h"

using namespace vq;

using namespace vq;

namespace {

using namespace blit_rows;

// The member a family has of its own for the conversion, in one form.
const Blitter *own_member(const Conversion &c, BlitFamily family, BlitAlternative form) {
    Screen screen(c);
    blitter_limit_family(family);
    blitter_set_alternative(form);
    const Blitter *b = choose_blitter(screen.state, screen.expansion.data(), c.depth, 0);
    blitter_limit_family(blitter_widest_supported());
    blitter_set_alternative(BlitAlternative::measure);
    return b && b->family == family ? b : nullptr;
}

// A family's member in either of its forms, where it has two.
void run_form(benchmark::State &st, Conversion c, const BlitFamily *family, BlitAlternative form) {
    blitter_set_alternative(form);
    run_blitter(st, c, family);
    blitter_set_alternative(BlitAlternative::measure);
}

}  // namespace

int main(int argc, char **argv) {
    for (const Conversion &c : CONVERSIONS) {
        const std::string base = c.name;
        benchmark::RegisterBenchmark((base + "/memcpy_output_bytes").c_str(), run_memcpy, output_bytes(c));
        benchmark::RegisterBenchmark((base + "/chosen").c_str(), run_blitter, c, nullptr);
        for (const BlitFamily &f : BLIT_FAMILIES) {
            if (blitter_widest_supported() < f) continue;
            const Blitter *first = own_member(c, f, BlitAlternative::first);
            const Blitter *second = own_member(c, f, BlitAlternative::second);
            const std::string name = base + "/" + blit_family_name(f);
            if (first) benchmark::RegisterBenchmark(name.c_str(), run_form, c, &f, BlitAlternative::first);
            if (second != first)
                benchmark::RegisterBenchmark((name + "_second_form").c_str(), run_form, c, &f, BlitAlternative::second);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

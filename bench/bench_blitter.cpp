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

constexpr BlitFamily FAMILIES[] = {BlitFamily::plain, BlitFamily::sse2, BlitFamily::avx2};

const char *family_name(BlitFamily f) {
    return f == BlitFamily::plain ? "plain" : f == BlitFamily::sse2 ? "sse2" : "avx2";
}

}  // namespace

int main(int argc, char **argv) {
    for (const Conversion &c : CONVERSIONS) {
        const std::string base = c.name;
        benchmark::RegisterBenchmark((base + "/memcpy_output_bytes").c_str(), run_memcpy, output_bytes(c));
        benchmark::RegisterBenchmark((base + "/chosen").c_str(), run_blitter, c, nullptr);
        for (const BlitFamily &f : FAMILIES)
            if (blitter_widest_supported() >= f)
                benchmark::RegisterBenchmark((base + "/" + family_name(f)).c_str(), run_blitter, c, &f);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

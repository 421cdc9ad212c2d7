// The span members of the depth routines, one 640-pixel row at a time, for
// every pixel family the processor has: whether the SSE2 and AVX2 forms pay
// over the plain one can be read off one run:
//   bench_pixel_spans --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "gfx/core/pixel_family.h"

using namespace vq;

namespace {

constexpr int ROW_PIXELS = 640;

using Member = void (*)(uint8_t *, uint32_t, int);

struct Routine {
    const char *name;
    Member PixelFamily::*member;
    int bytes;
};

const Routine routines[] = {
    {"fill16", &PixelFamily::fill16, 2},
    {"fill32", &PixelFamily::fill32, 4},
    {"blend32", &PixelFamily::blend32, 4},
};

void run_span(benchmark::State &state, const PixelFamily *family, Routine routine) {
    std::vector<uint8_t> row(static_cast<size_t>(ROW_PIXELS) * routine.bytes);
    std::mt19937 random(7);
    for (uint8_t &b : row) b = static_cast<uint8_t>(random());
    const uint32_t colour = 0x80336699u;
    for (auto _ : state) {
        (family->*routine.member)(row.data(), colour, ROW_PIXELS);
        benchmark::DoNotOptimize(row.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(row.size()));
}

int register_spans() {
    for (const PixelFamily *family : {&pixel_family_plain, pixel_family_sse2(), pixel_family_avx2()}) {
        if (!family) continue;
        for (const Routine &r : routines)
            benchmark::RegisterBenchmark((std::string(r.name) + "/" + family->name).c_str(), run_span, family, r);
    }
    return 0;
}

const int registered = register_spans();

}  // namespace

BENCHMARK_MAIN();

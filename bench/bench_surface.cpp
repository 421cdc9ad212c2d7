// One pass of the window thread of the "DirectX" driver (the shared-memory
// surface) against one of the "GDI" driver (plain images), at 640 x 480,
// with every row dirty, a band of 16 rows and one dirty row, for 8-bit and
// 32-bit framebuffers, in the same run.
//
// The benchmark holds the display, so the driver's own thread waits for the
// lock, and runs the pass itself; Xlib serialises the two threads' use of
// the connection. Needs a display: tools/with-xvfb.sh bench_surface.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "gfx/core/context.h"
#include "gfx/drivers/x11/dd_driver.h"
#include "gfx/drivers/x11/gdi_driver.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

namespace {

// A window thread may rest after a pass; the benchmark runs the next at once.
struct Driver {
    const char *name;
    bool (*pass)();
};

const Driver surface_driver{"DirectX", dd_pass};
const Driver image_driver{"GDI", gdi_pass};

void BM_Pass(benchmark::State &state, const Driver &driver) {
    int depth = static_cast<int>(state.range(0));
    int rows = static_cast<int>(state.range(1));
    setenv("VORAV", driver.name, 1);
    if (gfx_screen_sized(640, 480, depth, 1, 0, 0) != 0 || std::strcmp(gfx_state()->driver->name, driver.name) != 0) {
        state.SkipWithError("the driver did not start (no display?)");
        gfx_screen(0, 0, 0, 0, 0);
        return;
    }
    GfxState &s = *gfx_state();
    // A picture in every colour, so no conversion is trivially uniform.
    for (int y = 0; y < s.height; ++y) {
        for (int i = 0; i < s.pitch; ++i) s.visible_buffer[static_cast<size_t>(y) * s.pitch + i] = static_cast<uint8_t>(y * 7 + i);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the first exposure
    lock_screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the thread now waits for the lock
    // Every marked row really changes: a driver may skip a row whose pixels
    // it has already shown.
    uint8_t flip = 1;
    for (auto _ : state) {
        flip ^= 1;
        const int top = rows == s.height ? 0 : 240;
        for (int y = top; y < top + rows; ++y) {
            s.visible_buffer[static_cast<size_t>(y) * s.pitch] = flip;
            s.dirty[y] = 1;
        }
        driver.pass();
    }
    unlock_screen();
    gfx_screen(0, 0, 0, 0, 0);
    unsetenv("VORAV");
    state.counters["rows"] = rows;
}

void arguments(benchmark::internal::Benchmark *b) {
    for (int depth : {8, 32}) {
        for (int rows : {480, 16, 1}) b->Args({depth, rows});
    }
    b->ArgNames({"depth", "rows"})->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_Pass, DirectX, surface_driver)->Apply(arguments);
BENCHMARK_CAPTURE(BM_Pass, GDI, image_driver)->Apply(arguments);

}  // namespace

BENCHMARK_MAIN();

// The demo against a bare loop of its own pauses.
//
// The scene ends the process when it is done, so each run happens in a child
// process: one runs it on the Null driver with a virtual clock and hands back
// the exact sequence of sleeps it asked for; the benchmark replays those as
// real sleeps (the bare loop); others run it for real, on the default
// driver (VORAV unset) and on "GDI", with a clock that only watches. The
// final wait for a key shows as a run of more 50 ms slices than any timed
// pause has, so the watching clock knows when the scene reached it, reports
// the wall and CPU time from start to there, and posts the key that ends it.
//
// Needs a display for the window run: tools/with-xvfb.sh bench_demo.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "demo/scene.h"
#include "gfx/console/keybuffer.h"
#include "host/clock.h"

using namespace vq;

namespace {

constexpr int SLICE_MS = 50;
// The longest timed pause (1500 ms) is 30 slices; the key wait has no end.
constexpr int KEY_WAIT_SLICES = 31;

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double now_seconds() { return host_system_clock().now_seconds(); }

// ---- child: record the sleeps on a virtual clock --------------------------

struct Recorder {
    static inline int out = -1;
    static inline double virtual_now = 0;
    static inline int slices_in_a_row = 0;

    static double now() { return virtual_now; }
    static void sleep(int ms) {
        virtual_now += ms / 1000.0;
        slices_in_a_row = ms == SLICE_MS ? slices_in_a_row + 1 : 0;
        if (slices_in_a_row == KEY_WAIT_SLICES) {
            keybuffer_post(' ');
            return;
        }
        if (slices_in_a_row < KEY_WAIT_SLICES) (void)!write(out, &ms, sizeof ms);
    }
};
const HostClock recorder_clock{Recorder::now, Recorder::sleep};

// The sleeps of the key wait itself are not part of the scene.
std::vector<int> record_pauses() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Recorder::out = fds[1];
        setenv("VORAV", "null", 1);
        host_set_clock(&recorder_clock);
        char name[] = "vqdemo";
        char *argv[] = {name, nullptr};
        demo_scene_run(1, argv);
    }
    close(fds[1]);
    std::vector<int> pauses;
    int ms = 0;
    while (read(fds[0], &ms, sizeof ms) == sizeof ms) pauses.push_back(ms);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    // Drop the slices that led into the key wait.
    while (!pauses.empty() && pauses.back() == SLICE_MS) pauses.pop_back();
    return pauses;
}

// ---- child: the real scene, watched --------------------------------------

struct Watcher {
    static inline int out = -1;
    static inline double start = 0;
    static inline int slices_in_a_row = 0;
    static inline double first_slice_at = 0;
    static inline double cpu_at_first_slice = 0;

    static double now() { return now_seconds(); }
    static void sleep(int ms) {
        if (ms == SLICE_MS) {
            if (slices_in_a_row++ == 0) {
                first_slice_at = now_seconds();
                cpu_at_first_slice = cpu_seconds();
            }
        } else {
            slices_in_a_row = 0;
        }
        if (slices_in_a_row == KEY_WAIT_SLICES) {
            double report[2] = {first_slice_at - start, cpu_at_first_slice};
            (void)!write(out, report, sizeof report);
            keybuffer_post(' ');
        }
        host_system_clock().sleep_ms(ms);
    }
};
const HostClock watcher_clock{Watcher::now, Watcher::sleep};

bool run_watched_scene(const char *driver, double *wall, double *cpu) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Watcher::out = fds[1];
        if (driver) setenv("VORAV", driver, 1);
        else unsetenv("VORAV");
        host_set_clock(&watcher_clock);
        Watcher::start = now_seconds();
        char name[] = "vqdemo";
        char *argv[] = {name, nullptr};
        demo_scene_run(1, argv);
    }
    close(fds[1]);
    double report[2] = {};
    bool ok = read(fds[0], report, sizeof report) == sizeof report;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    *wall = report[0];
    *cpu = report[1];
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<int> &pauses() {
    static std::vector<int> recorded = record_pauses();
    return recorded;
}

void BM_BarePauseLoop(benchmark::State &state) {
    const std::vector<int> &sequence = pauses();
    double total_ms = 0;
    for (int ms : sequence) total_ms += ms;
    for (auto _ : state) {
        for (int ms : sequence) host_system_clock().sleep_ms(ms);
    }
    state.counters["pauses_s"] = total_ms / 1000.0;
    state.counters["sleeps"] = static_cast<double>(sequence.size());
}

// driver: the VORAV name, or null for the default.
void BM_DemoScene(benchmark::State &state, const char *driver) {
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        if (!run_watched_scene(driver, &wall, &cpu)) {
            state.SkipWithError("the scene did not reach its key wait (no display?)");
            return;
        }
        state.SetIterationTime(wall);
    }
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
}

BENCHMARK(BM_BarePauseLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DemoScene, default_driver, nullptr)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DemoScene, GDI, "GDI")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

// A program in mode 12 waiting in rt_sleep(-1) with nothing to draw: the
// processor time its process takes over a stretch of the wait, as a share
// of one core. The program runs in a child process on the window driver
// VORAV names (default "GDI"); it reports its processor time when the wait
// begins, and the parent reads the total when it ends it.
//
// Needs a display: tools/with-xvfb.sh build/release/bench/bench_idle_wait
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vq/vq.h"

namespace {

constexpr int WAIT_SECONDS = 10;

double seconds_of(const rusage &usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

[[noreturn]] void wait_in_mode_12(int report) {
    if (!std::getenv("VORAV")) setenv("VORAV", "GDI", 1);
    char name[] = "vqidle";
    char *argv[] = {name, nullptr};
    rt_init(1, argv, 0);
    if (gfx_screen(12, 0, 0, 0, 0) != 0) _exit(2);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double at_start = seconds_of(usage);
    (void)!write(report, &at_start, sizeof at_start);
    rt_sleep(-1);
    _exit(0);
}

// Processor seconds the child used during `seconds` of its wait, or a
// negative value when it never got there.
double idle_cpu(int seconds) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        wait_in_mode_12(fds[1]);
    }
    close(fds[1]);
    double at_start = 0;
    const bool waiting = read(fds[0], &at_start, sizeof at_start) == sizeof at_start;
    close(fds[0]);
    if (waiting) sleep(static_cast<unsigned>(seconds));
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return waiting ? seconds_of(usage) - at_start : -1;
}

void BM_IdleWaitMode12(benchmark::State &state) {
    double cpu = 0;
    for (auto _ : state) {
        cpu = idle_cpu(WAIT_SECONDS);
        if (cpu < 0) {
            state.SkipWithError("the program did not reach its wait (no display?)");
            return;
        }
        state.SetIterationTime(WAIT_SECONDS);
    }
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / WAIT_SECONDS;
}

BENCHMARK(BM_IdleWaitMode12)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

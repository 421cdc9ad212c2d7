// The monotonic system clock behind sleep and the timer, replaceable as a
// whole so that a virtual clock can stand in for it.
#include "host/clock.h"

#include <cerrno>
#include <ctime>

#include <sched.h>

namespace vq {

namespace {

double monotonic_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Sleep 0 gives up the rest of the time slice, as the console sleep expects.
void monotonic_sleep_ms(int ms) {
    if (ms <= 0) {
        sched_yield();
        return;
    }
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {
    }
}

const HostClock system_clock{monotonic_seconds, monotonic_sleep_ms};
const HostClock *current = &system_clock;

}  // namespace

const HostClock &host_system_clock() { return system_clock; }
const HostClock &host_clock() { return *current; }
void host_set_clock(const HostClock *clock) { current = clock ? clock : &system_clock; }

}  // namespace vq

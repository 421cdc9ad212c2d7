// The one small clock interface behind sleep and the timer, so that tests and
// the capture tool can replace real time with a virtual clock.
#pragma once

namespace vq {

struct HostClock {
    double (*now_seconds)();   // monotonic seconds, arbitrary origin
    void (*sleep_ms)(int ms);  // sleep 0 yields the rest of the time slice
};

// The clock in use; the monotonic system clock unless replaced.
const HostClock &host_clock();
// Replaces the clock; null restores the system clock.
void host_set_clock(const HostClock *clock);
// The system clock on CLOCK_MONOTONIC.
const HostClock &host_system_clock();

}  // namespace vq

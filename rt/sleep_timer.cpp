// Sleeping and the timer. Long sleeps poll in 50 ms slices so that a key
// press cuts them short; sleeps under 100 ms are never cut short.
#include "rt/sleep.h"

#include "host/clock.h"
#include "rt/console_text.h"
#include "rt/runtime.h"

namespace vq {

namespace {

constexpr int SLICE_MS = 50;
constexpr int INTERRUPTIBLE_MS = 100;
constexpr int WAIT_FOR_KEY = -1;

void sleep_ms(int ms) { host_clock().sleep_ms(ms); }

}  // namespace

bool sleep_interruptible(int n, int (*check_posted)(), bool (*input_ended)()) {
    if (n == WAIT_FOR_KEY) {
        while (!check_posted() && !(input_ended && input_ended())) sleep_ms(SLICE_MS);
        return true;
    }
    if (n < INTERRUPTIBLE_MS) return false;
    do {
        if (check_posted()) return true;
        n -= SLICE_MS;
        sleep_ms(SLICE_MS);
    } while (n > SLICE_MS);
    sleep_ms(n);
    return true;
}

// Sleep 0 on the console gives up the rest of the time slice.
extern "C" void con_sleep(int ms) {
    if (sleep_interruptible(ms, con_check_posted, con_input_ended)) return;
    if (ms >= 0) sleep_ms(ms);
}

extern "C" void rt_sleep(int ms) {
    if (rt_hooks().sleep) rt_hooks().sleep(ms);
    else con_sleep(ms);
}

extern "C" double rt_timer(void) { return host_clock().now_seconds(); }

}  // namespace vq

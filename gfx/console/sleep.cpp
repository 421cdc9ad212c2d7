// The graphics screen's sleep: the shared slicing rule, cut short by a key
// in the graphics key buffer.
#include "gfx/console/keybuffer.h"
#include "host/clock.h"
#include "rt/sleep.h"
#include "vq/vq.h"

namespace vq {

// Unlike the console's sleep, 0 does not give up the time slice.
extern "C" void gfx_sleep(int ms) {
    if (sleep_interruptible(ms, keybuffer_check_posted)) return;
    if (ms >= 1) host_clock().sleep_ms(ms);
}

}  // namespace vq

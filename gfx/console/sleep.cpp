// The graphics screen's sleep: the shared slicing rule, cut short by a key
// in the graphics key buffer.
#include "gfx/console/keybuffer.h"
#include "host/clock.h"
#include "rt/sleep.h"
#include "vq/vq.h"

namespace vq {

// Unlike the console's sleep, 0 does not give up the time slice. Once the
// window is gone for good no sleep waits: it would only pace a picture that
// nobody can see and keep the program from reaching its end.
extern "C" void gfx_sleep(int ms) {
    if (keybuffer_close_held()) return;
    if (sleep_interruptible(ms, keybuffer_check_posted)) return;
    if (ms >= 1) host_clock().sleep_ms(ms);
}

}  // namespace vq

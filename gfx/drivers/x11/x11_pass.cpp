#include "gfx/drivers/x11/x11_pass.h"

#include "gfx/drivers/bell_requests.h"
#include "host/x11/x11_platform.h"
#include "rt/bell.h"

namespace vq {

namespace {

BellRequests bells;
constexpr unsigned BELLS_PER_PASS = 4;

// The window thread may be resting: it is woken so the bell rings now.
void request_bell() {
    bells.add();
    x11_wake();
}

}  // namespace

bool x11_dirty_band(const GfxState &state, int *first, int *count) {
    int rows = state.height;
    int top = 0;
    while (top < rows && !state.dirty[top]) ++top;
    if (top == rows) return false;
    int bottom = rows - 1;
    while (!state.dirty[bottom]) --bottom;
    *first = top * state.scanline_repeat;
    *count = (bottom - top + 1) * state.scanline_repeat;
    return true;
}

void x11_bell_start() {
    bells.forget();
    beep_set_window_bell(request_bell);
}

void x11_bell_stop() { beep_set_window_bell(nullptr); }

bool x11_bell_ring_requested() {
    const unsigned taken = bells.take(BELLS_PER_PASS);
    for (unsigned n = taken; n > 0; --n) x11_ring_bell(x11_host_window());
    return taken > 0;
}

}  // namespace vq

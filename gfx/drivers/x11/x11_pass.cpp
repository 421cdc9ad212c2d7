/*
 * Drives an X11 window thread through its loop and the steps that close each pass. The program's
 * bell hook only counts requests and wakes the thread, and the thread rings up to BELLS_PER_PASS
 * of them per pass. x11_end_pass rests only when nothing at all happened.
 */
#include "gfx/drivers/x11/x11_pass.h"

#include "gfx/drivers/bell_requests.h"
#include "gfx/drivers/window_proc.h"
#include "host/x11/x11_broken_pipe.h"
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
    // Some row is dirty here, so the downward scan stops at or below top. Example: dirty rows 2 to
    // 4 with scanline_repeat 2 give first 4, count 6.
    if (top == rows) return false;
    int bottom = rows - 1;
    while (!state.dirty[bottom]) --bottom;
    *first = top * state.scanline_repeat;
    *count = (bottom - top + 1) * state.scanline_repeat;
    return true;
}

void x11_bell_start() {
    // Requests left over from an earlier thread are dropped before the hook goes in.
    bells.forget();
    beep_set_window_bell(request_bell);
}

void x11_bell_stop() { beep_set_window_bell(nullptr); }

bool x11_bell_ring_requested() {
    const unsigned taken = bells.take(BELLS_PER_PASS);
    for (unsigned n = taken; n > 0; --n) x11_ring_bell(x11_host_window());
    return taken > 0;
}

void x11_run_window_thread(WindowStartSignal *started, int (*window_init)(), void (*window_exit)(),
                           bool (*pass)()) {
    x11_hold_broken_pipe_here();
    // If either step fails, the window is torn down and the loop never runs.
    if (window_init() != 0 || !win_signal_started(started)) {
        window_exit();
        return;
    }
    x11_bell_start();
    window_layer().active = 1;
    while (win_running()) {
        if (pass()) x11_rest(X11_REST_LIMIT_MS);
        else x11_pause_watching(X11_PASS_PAUSE_MS);
    }
    x11_bell_stop();
}

bool x11_end_pass(GfxState &state, bool drew, void (*refresh_key_down)(GfxState &)) {
    const bool rang = x11_bell_ring_requested();
    const bool delivered = x11_pump_messages(window_proc);
    refresh_key_down(state);
    win_apply_pending_title();
    // Short-circuits, so x11_begin_rest is only called when the pass drew, rang and delivered
    // nothing.
    return !drew && !rang && !delivered && x11_begin_rest();
}

}  // namespace vq

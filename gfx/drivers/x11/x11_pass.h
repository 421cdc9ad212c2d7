// Steps a window thread on X11 takes in its passes: the band of dirty rows
// and the bell of printed text rung on the window's connection.
#pragma once

#include "gfx/drivers/window_thread.h"
#include "vq/state.h"

namespace vq {

// A window thread's life on X11: the back end's window made, the start
// signalled, then passes until the layer ends; after a pass that found
// nothing to do the thread rests until something happens (at most
// X11_REST_LIMIT_MS), otherwise it pauses X11_PASS_PAUSE_MS. `pass` returns
// true when a rest has begun (x11_end_pass).
inline constexpr int X11_PASS_PAUSE_MS = 10;
// Bounds a rest all the same, and with it how late a mode change by
// another program (reported on a connection of its own) is seen.
inline constexpr int X11_REST_LIMIT_MS = 100;
void x11_run_window_thread(WindowStartSignal *started, int (*window_init)(), void (*window_exit)(),
                           bool (*pass)());

// The steps that end every pass under the display lock, in this order: the
// bells asked for, the window's messages, key_down refreshed from the keys
// those messages left (by the back end's own rule), the pending title.
// True when the pass drew nothing, nothing else happened and a rest began.
bool x11_end_pass(GfxState &state, bool drew, void (*refresh_key_down)(GfxState &));

// The band from the first to the last dirty framebuffer row, in display
// rows (with line repetition each framebuffer row covers several). false
// when no row is dirty.
bool x11_dirty_band(const GfxState &state, int *first, int *count);

// From a thread's start to its end, the program's bell only asks and the
// window thread rings each bell asked for on its own connection, a few per
// pass. Ringing returns true when any rang: more may wait.
void x11_bell_start();
void x11_bell_stop();
bool x11_bell_ring_requested();

}  // namespace vq

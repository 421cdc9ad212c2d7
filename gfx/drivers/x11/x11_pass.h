// Steps a window thread on X11 takes in its passes: the band of dirty rows
// and the bell of printed text rung on the window's connection.
#pragma once

#include "vq/state.h"

namespace vq {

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

// Steps every window thread on X11 takes in its passes: the band of dirty
// rows, the close key when the display goes away, and the bell of printed
// text rung on the window's connection.
#pragma once

#include "vq/state.h"

namespace vq {

// The band from the first to the last dirty framebuffer row, in display
// rows (with line repetition each framebuffer row covers several). false
// when no row is dirty.
bool x11_dirty_band(const GfxState &state, int *first, int *count);

// A display that went away is the window closing for good: the program
// gets the close key and the close event once per start of a window thread.
void x11_report_lost_display();
void x11_forget_lost_display();

// From a thread's start to its end, the program's bell only asks and the
// window thread rings each bell asked for on its own connection, a few per
// pass.
void x11_bell_start();
void x11_bell_stop();
void x11_bell_ring_requested();

}  // namespace vq

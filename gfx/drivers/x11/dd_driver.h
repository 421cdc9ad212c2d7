// The "DirectX" driver: the framebuffer converted straight into a picture
// the X server shares with the program, exclusive full screen in a display
// mode of its own, the keyboard read as a device, and the wait for the
// display's retrace.
#pragma once

#include "vq/state.h"

namespace vq {

extern const GfxDriver dd_driver;

int dd_init(const char *title, int width, int height, int depth, int refresh_rate, int flags);
void dd_exit();
void dd_wait_vsync();
int *dd_fetch_modes(int depth, int *count);

// One pass of the window thread, without the pause before it: convert and
// show the dirty rows, read the keyboard, dispatch the messages. The window
// thread runs it; a benchmark may run it while it holds the display. True
// when the thread may rest after it.
bool dd_pass();

}  // namespace vq

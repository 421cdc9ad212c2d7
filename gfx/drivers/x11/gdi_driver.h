// The "GDI" driver: the framebuffer shown in a plain X11 window through
// client-side images, the band of dirty rows sent in one request per pass.
#pragma once

#include "gfx/drivers/driver.h"

namespace vq {

extern const GfxDriver gdi_driver;

int gdi_init(const char *title, int width, int height, int depth, int refresh_rate, int flags);
int *gdi_fetch_modes(int depth, int *count);

// One pass of the window thread, without the pause or rest after it; true
// when the thread may rest. The window thread runs it; a benchmark may run
// it while it holds the display.
bool gdi_pass();

}  // namespace vq

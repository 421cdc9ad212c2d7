// The X11 window system under the windowed back ends: the one window of
// host/x11 offered to the window layer's thread protocol.
#pragma once

#include "gfx/drivers/window_thread.h"
#include "host/x11/x11_window.h"

namespace vq {

const WindowHost &x11_window_host();

// The style the layer's mode flags ask for.
X11WindowStyle x11_window_style(const WindowLayer &layer);

}  // namespace vq

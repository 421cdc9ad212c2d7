// The X11 window system under the windowed back ends: the one window of
// host/x11 offered to the window layer's thread protocol.
#pragma once

#include "gfx/drivers/window_thread.h"

namespace vq {

const WindowHost &x11_window_host();

}  // namespace vq

// The X11 window as the window layer's platform: the services the window
// procedure asks for, and the message pump of the window thread.
#pragma once

#include "host/window_platform.h"
#include "host/x11/x11_events.h"
#include "host/x11/x11_window.h"

namespace vq {

// The window the layer runs on, and its input state.
X11Window &x11_host_window();
X11InputState &x11_host_input();

// The layer's platform services on that window.
const WindowPlatform &x11_window_platform();

// Hands everything waiting to the procedure: messages posted to the
// window, ticks of due timers, then the X events in arrival order. Runs on
// the window thread, inside a pass.
void x11_pump_messages(WindowProcedure procedure);
// Forgets posted messages and timers, for a window that starts anew.
void x11_reset_messages();

// The keyboard state by virtual key (bit 7 = held) from the server's keymap.
void x11_query_keyboard(uint8_t state[256]);

}  // namespace vq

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
// the window thread, inside a pass. True when it delivered anything.
bool x11_pump_messages(WindowProcedure procedure);
// The pause between two passes of the window thread, `ms` milliseconds
// whatever arrives meanwhile, spent waiting on the connection: when nothing
// arrives, the next pump skips reading it.
void x11_pause_watching(int ms);
// A rest: the pause of a window thread that found nothing to do, which
// lasts until there is something. x11_begin_rest() is called at the end of
// such a pass, under the display lock, so that whoever takes the lock next
// sees the rest begun; it refuses (false) while a timer runs or a message
// is posted. x11_rest() then waits until the server sends something,
// x11_wake() is called, or max_ms pass.
bool x11_begin_rest();
void x11_rest(int max_ms);
// Ends a rest at once; any thread, at any time; nothing when there is none.
void x11_wake();
// Forgets posted messages and timers, for a window that starts anew.
void x11_reset_messages();

// The keyboard state by virtual key (bit 7 = held) from the server's keymap:
// asked of the server (a round trip) only the first time after the window
// gained the focus, then as the key events keep it.
void x11_query_keyboard(uint8_t state[256]);
// The same keymap by scan code, as a keyboard device reports it (bit 7 =
// held, an extended key at its base code + 128).
void x11_query_key_device(uint8_t state[256]);

}  // namespace vq

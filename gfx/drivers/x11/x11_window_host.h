// The X11 window system under the windowed back ends: the one window of
// host/x11 offered to the window layer's thread protocol.
#pragma once

#include "gfx/drivers/window_thread.h"
#include "host/x11/x11_broken_pipe.h"
#include "host/x11/x11_window.h"

namespace vq {

const WindowHost &x11_window_host();

// The style the layer's mode flags ask for.
X11WindowStyle x11_window_style(const WindowLayer &layer);

// A driver slot that may write to an X connection on the program's thread,
// shielded from the broken pipe of a server that has gone.
template <auto Slot>
struct X11Shielded;
template <typename Result, typename... Args, Result (*Slot)(Args...)>
struct X11Shielded<Slot> {
    static Result call(Args... args) {
        X11BrokenPipeShield shield;
        return Slot(args...);
    }
};

}  // namespace vq

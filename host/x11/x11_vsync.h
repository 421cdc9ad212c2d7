// Waiting for the start of the display's next vertical blank through the
// Present extension, on a connection of its own so that the program's
// thread can wait while the window thread keeps the window's connection.
// libXpresent is loaded at run time; without it, or without the extension,
// the caller falls back to timing.
#pragma once

#include <cstdint>

#include <X11/Xlib.h>

namespace vq {

struct X11VsyncWaiter {
    Display *display = nullptr;
    ::Window root = 0;
    int present_opcode = 0;
    uint32_t serial = 0;
    bool usable = false;  // Present answers on this connection
    bool lost = false;
};

// Opens the connection and asks for Present's notifications. false when
// there is no display, no libXpresent or no extension.
bool x11_vsync_open(X11VsyncWaiter &v);
// Closes it (a broken connection is abandoned); safe to call again.
void x11_vsync_close(X11VsyncWaiter &v);

// Blocks until the display's frame counter next advances, at most
// limit_ms. false when Present cannot tell (then it is not asked again on
// this connection): no notification within the limit, or no connection.
bool x11_vsync_wait(X11VsyncWaiter &v, int limit_ms);

}  // namespace vq

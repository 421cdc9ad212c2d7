// Opening the display connection within a time limit.
#pragma once

#include <X11/Xlib.h>

namespace vq {

// How long an open may wait for the server's answer.
inline constexpr int X11_OPEN_LIMIT_MS = 3000;

// XOpenDisplay(DISPLAY), given up after X11_OPEN_LIMIT_MS: a server that
// takes the connection but never answers (a stopped one) would hold the
// caller for ever. Null when there is no display or it did not answer in
// time. While an open that was given up still waits, every further open
// fails at once, so that a silent server costs one wait, not one per
// driver tried. Any thread may call it; the connection is then the
// caller's.
Display *x11_open_display();

// For the process's IO error handler. A server that goes away between its
// answer and the open's own first requests fails the connection inside
// XOpenDisplay, before a per-connection exit handler can be set, and Xlib
// would then end the process: on the thread of an open, the open is failed
// instead and the thread never returns. Elsewhere it does nothing.
void x11_open_io_error();

}  // namespace vq

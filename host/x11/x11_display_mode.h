// Changing the screen's size for a full-screen picture, and putting the
// desktop's size back. One change is outstanding at a time.
#pragma once

#include <X11/Xlib.h>

namespace vq {

// Switches the screen to width x height, at `rate` Hz when that size offers
// it, remembering the desktop's size. False when RandR is missing, the
// screen offers no such size or the server refuses; nothing changed then.
// The depth stays the screen's: X changes sizes, not depths.
bool x11_display_mode_set(Display *display, int width, int height, int rate);

// Puts the desktop's size back; nothing when no change is outstanding.
void x11_display_mode_restore(Display *display);

}  // namespace vq

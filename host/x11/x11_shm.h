// A picture in memory shared with the X server (MIT-SHM): the program
// writes pixels straight into the segment and the server copies them to the
// window without the pixels crossing the connection. libXext is loaded at
// run time, so the program starts where it is missing.
#pragma once

#include <cstdint>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "host/x11/x11_window.h"

namespace vq {

struct X11SharedImage {
    XImage *image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;     // the server holds the segment
    int completion_type = 0;   // event type of ShmCompletion on the display
    uint8_t *pixels = nullptr; // row 0 of the picture
    int pitch = 0;             // bytes per row
    int in_flight = 0;         // puts whose completion has not come yet
};

// Makes a width x height image in the window's visual, in a segment the
// server has attached. -1, with nothing left over, when libXext or the
// server's extension is missing or the server refuses the segment (a
// connection from another host or another IPC namespace).
int x11_shared_image_create(X11SharedImage &s, X11Window &w, int width, int height);
// Detaches and frees; safe to call again. On a lost connection only the
// program's side is freed.
void x11_shared_image_destroy(X11SharedImage &s, X11Window &w);

// Sends rows first..first+count-1 to the window's picture and returns at
// once: the server copies them later, and until x11_shared_image_settle has
// seen that, no pixel of the segment may be written. A band of about a row
// goes through the connection instead and is settled when this returns.
void x11_shared_image_send(X11SharedImage &s, X11Window &w, int first, int count);
// Waits until the server has copied everything sent so far, so the pixels
// may be written again. false when a completion did not come within the
// time: the segment or the window is gone, and nothing is awaited any more.
bool x11_shared_image_settle(X11SharedImage &s, X11Window &w);
// Sends and settles.
bool x11_shared_image_put(X11SharedImage &s, X11Window &w, int first, int count);

}  // namespace vq

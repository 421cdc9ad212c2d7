// One X11 window that shows a framebuffer: the display connection (owned by
// the thread that opened it), the window, its picture and the pointer.
#pragma once

#include <cstdint>

#include <X11/Xlib.h>

namespace vq {

// Must run on the program's thread before any other thread touches Xlib;
// later calls do nothing. Returns false when Xlib cannot do threads.
bool x11_prepare_threads();

struct X11Window {
    Display *display = nullptr;
    ::Window window = 0;
    int screen = 0;
    Visual *visual = nullptr;
    int visual_depth = 0;
    bool red_low = false;      // red in the lowest bits of a pixel
    int bits_per_pixel = 0;    // of the visual's images: 16, 24 or 32
    GC gc = nullptr;
    Atom wm_protocols = 0;
    Atom wm_delete_window = 0;
    Cursor blank_cursor = 0;
    int width = 0, height = 0;        // the picture
    int offset_x = 0, offset_y = 0;   // the picture's place in the window
    bool full_screen = false;
    bool exposed = false;             // nothing is drawn before the first Expose
    bool cursor_hidden = false;
    bool pointer_grabbed = false;
    bool lost = false;                // the connection to the display broke
    // A watched pause saw nothing arrive since the last pump, so the next
    // pump need not read the connection.
    bool quiet_since_pump = false;
};

// Opens the display (DISPLAY) and a window for a width x height picture:
// framed and centred, borderless, or covering the whole screen. Returns 0, or
// -1 when there is no display or no window (nothing is left open then).
int x11_window_open(X11Window &w, const char *title, int width, int height, bool full_screen,
                    bool borderless);
// Closes the window and the connection; safe to call again.
void x11_window_close(X11Window &w);

void x11_set_title(X11Window &w, const char *title);
// Moves the window's outer top-left corner to x, y on the screen (INT32_MIN
// keeps that coordinate) and answers where it was, packed
// (left & 0xFFFF) | (top << 16); 0 without a usable window.
int x11_move_window(X11Window &w, int x, int y);

// Sends picture rows first..first+count-1, whose pixels lie at
// rows + y * pitch in the visual's pixel format, in one request.
void x11_put_rows(X11Window &w, uint8_t *rows, int pitch, int first, int count);

// Pointer position relative to the picture, and whether it lies on it.
bool x11_pointer_in_picture(X11Window &w, int *x, int *y);
// Pointer position on the screen.
void x11_pointer_on_screen(X11Window &w, int *x, int *y);
void x11_warp_pointer(X11Window &w, int x, int y);
void x11_show_cursor(X11Window &w, bool visible);
void x11_confine_pointer(X11Window &w, bool confine);
void x11_ring_bell(X11Window &w);

// The screen's refresh rate in Hz from the RandR extension, 0 when the
// server does not say.
int x11_refresh_rate(X11Window &w);
// The screen sizes RandR offers at the given depth, packed (w << 16) | h,
// asked over a connection of its own (any thread may call it). The array is
// the caller's to free; null with *count 0 when there are none.
int *x11_screen_modes(int depth, int *count);

// True once the connection to the display was lost; every call above then
// does nothing.
bool x11_display_lost(const X11Window &w);

}  // namespace vq

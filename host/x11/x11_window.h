// One X11 window that shows a framebuffer: the display connection (owned by
// the thread that opened it), the window, its picture and the pointer.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vq {

// Must run on the program's thread before any other thread touches Xlib;
// later calls do nothing. Returns false when Xlib cannot do threads.
bool x11_prepare_threads();

// Marked by whichever thread's call finds the connection broken (Xlib
// tells the thread that made the call) and read by the other users of the
// window; copied with the window's record.
class X11LostFlag {
public:
    X11LostFlag() = default;
    X11LostFlag(const X11LostFlag &other) : marked_(other) {}
    X11LostFlag &operator=(const X11LostFlag &other) {
        marked_.store(other);
        return *this;
    }
    operator bool() const { return marked_.load(); }
    void mark() { marked_.store(true); }

private:
    std::atomic<bool> marked_{false};
};

struct X11Window {
    Display *display = nullptr;
    ::Window window = 0;
    int screen = 0;
    Visual *visual = nullptr;
    int visual_depth = 0;
    bool red_low = false;      // red in the lowest bits of a pixel
    int bits_per_pixel = 0;    // of the visual's images: 16, 24 or 32
    Colormap colormap = 0;     // of a visual other than the screen's, or 0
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
    X11LostFlag lost;                 // the connection to the display broke
    // A watched pause saw nothing arrive since the last pump, so the next
    // pump need not read the connection.
    bool quiet_since_pump = false;
    // An answer to a request is on its way (a shared-memory copy's
    // completion): a pause need not watch for what will surely come.
    bool answer_due = false;
};

// How a window is shown: framed and centred, or without a frame, or
// covering the whole screen; and whether it stays above all other windows.
struct X11WindowStyle {
    bool full_screen = false;
    bool borderless = false;
    bool topmost = false;
};

// Opens the display (DISPLAY, within x11_open_display's limit) and a window
// for a width x height picture shown in the given style. Returns 0, or -1
// when there is no display or no window (nothing is left open then).
int x11_window_open(X11Window &w, const char *title, int width, int height, const X11WindowStyle &style);

// The steps of x11_window_open, for a back end that must choose the visual
// on the connection before the window exists (GL). The connection alone,
// into a fresh record; false when there is no display:
bool x11_display_open(X11Window &w);
// The window, not yet shown, in the given visual (null: the screen's
// default TrueColor visual). 0, or -1 with what was made left for
// x11_window_close.
int x11_window_create(X11Window &w, const char *title, int width, int height, const XVisualInfo *visual);
// Shows the window in the style (full screen covers the screen as it is
// now, the picture centred on it) and gives it the focus; a hidden window
// may be shown again in another style.
int x11_window_show(X11Window &w, const X11WindowStyle &style);
// Takes the window off the screen and lets go of the keyboard and pointer.
void x11_window_hide(X11Window &w);
// Closes the window and the connection (a lost connection is abandoned
// instead: see x11_window_close); safe to call again.
void x11_window_close(X11Window &w);
// Leaves a broken connection behind without closing it (Xlib would wait for
// ever): only its socket is closed.
void x11_abandon_display(Display *display);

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

// A hidden 8 x 8 window in the given visual, for asking what the visual can
// do before the real window exists; 0 when refused. The colour map made for
// it goes with it.
struct X11HiddenWindow {
    ::Window window = 0;
    Colormap colormap = 0;
};
X11HiddenWindow x11_hidden_window(Display *display, const XVisualInfo &visual);
void x11_hidden_window_destroy(Display *display, X11HiddenWindow &hidden);

// The pixel format of the screen's default visual as a bit count: its bits
// per pixel, 15 for 16-bit pixels with a 5-bit green, the depth of an
// indexed visual.
int x11_format_bits(Display *display, int screen);

// The screen's refresh rate in Hz from the RandR extension, 0 when the
// server does not say.
int x11_refresh_rate(X11Window &w);
// The screen sizes RandR offers at the given depth, packed (w << 16) | h,
// asked over a connection of its own (any thread may call it). The screen
// has one depth: it is listed for that depth and, with_twin, also for its
// twin (15/16, 24/32); exact_bits_per_pixel lists it only for the bits per
// pixel of its images; exact_format only for x11_format_bits. The array is
// the caller's to free; null with *count 0 when there are none.
enum class ModeDepthMatch { with_twin, exact_bits_per_pixel, exact_format };
int *x11_screen_modes(int depth, ModeDepthMatch match, int *count);

// True once the connection to the display was lost; every call above then
// does nothing.
bool x11_display_lost(const X11Window &w);

// Waits until the display's connection has something to read or the
// deadline passes; false once it has passed. Callers look for their event
// with Xlib's check calls, which read what is there, and wait again.
bool x11_wait_readable(Display *display, std::chrono::steady_clock::time_point deadline);

}  // namespace vq

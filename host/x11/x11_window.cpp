/*
 * Drives one X11 window that shows a framebuffer. x11_prepare_threads runs first. Then a
 * connection is opened, a window is created in a chosen visual, and it is shown in a style, either
 * one at a time or through x11_window_open. Picture rows are copied straight from the caller's
 * buffer into the window, and pointer, cursor and bell calls act on the same record. Xlib's error
 * handlers are replaced so that a broken connection sets the record's lost flag instead of ending
 * the process. After that, every call checks usable() and does nothing, and x11_window_close
 * abandons the connection rather than closing it.
 */
#include "host/x11/x11_window.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include "host/x11/x11_open.h"
#include "host/x11/x11_randr.h"

namespace vq {

namespace {

// Xlib's default handlers end the process. A refused request is ignored
// (every caller here copes with a request that did nothing), and a lost
// connection only marks the window's display as lost, so the thread that
// owns it stops using it instead of the process ending under the program.
int ignore_protocol_error(Display *, XErrorEvent *) { return 0; }
// Returning instead of exiting hands the broken connection on to x11_open's record; Xlib then
// calls the display's own exit handler, set in x11_display_open.
int note_io_error(Display *) {
    x11_open_io_error();
    return 0;
}
// The user data is the X11LostFlag inside the window record registered in x11_display_open;
// marking it makes usable() false for every later call.
void mark_display_lost(Display *, void *lost) { static_cast<X11LostFlag *>(lost)->mark(); }

// A compliant manager puts one window id in this root property. only_if_exists (True) means an
// atom never interned yields None, so no manager has set it, and the atom is not created.
bool window_manager_present(Display *display) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                    XA_WINDOW, &type, &format, &items, &after, &data);
    bool present = status == Success && data && items == 1;
    if (data) XFree(data);
    return present;
}

// Scans the server's pixmap formats for this depth and returns 0 when the depth is not listed. For
// example, a depth-24 entry listed with 32 bits per pixel gives 32.
int pixmap_bits_per_pixel(Display *display, int depth) {
    int count = 0;
    XPixmapFormatValues *formats = XListPixmapFormats(display, &count);
    int bpp = 0;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) bpp = formats[i].bits_per_pixel;
    }
    if (formats) XFree(formats);
    return bpp;
}

// Only a TrueColor default visual with 16, 24 or 32 bits per pixel is accepted, because
// x11_put_rows sends the caller's pixels unchanged.
bool choose_visual(X11Window &w) {
    w.visual = DefaultVisual(w.display, w.screen);
    w.visual_depth = DefaultDepth(w.display, w.screen);
    if (w.visual->c_class != TrueColor) return false;
    w.bits_per_pixel = pixmap_bits_per_pixel(w.display, w.visual_depth);
    if (w.bits_per_pixel != 16 && w.bits_per_pixel != 24 && w.bits_per_pixel != 32) return false;
    // A red mask of 0x0000FF includes bit 0 and gives true; 0xFF0000 gives false.
    w.red_low = (w.visual->red_mask & 1) != 0;
    return true;
}

// A visual chosen by the caller (for GL): no image is ever put in it.
bool take_visual(X11Window &w, const XVisualInfo &info) {
    // No TrueColor or pixel-size check here, since nothing is ever drawn through an image in this
    // visual; only a null visual fails.
    w.visual = info.visual;
    w.visual_depth = info.depth;
    w.bits_per_pixel = pixmap_bits_per_pixel(w.display, info.depth);
    w.red_low = (info.red_mask & 1) != 0;
    return w.visual != nullptr;
}

// The 1x1 bitmap has its only bit clear and serves as both source and mask, so no pixel is drawn
// and the cursor is invisible. The pixmap can be freed at once because the server keeps the
// cursor's own copy.
Cursor make_blank_cursor(Display *display, ::Window window) {
    static const char empty[1] = {0};
    Pixmap pixmap = XCreateBitmapFromData(display, window, empty, 1, 1);
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(display, pixmap);
    return cursor;
}

// Decorations and the full-screen state are properties a window manager
// reads when the window is mapped; without one they change nothing.
void set_decorations(Display *display, ::Window window, bool decorated) {
    // Deleting the property lets the manager apply its default decorations, which also undoes an
    // earlier borderless showing.
    Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    if (decorated) {
        XDeleteProperty(display, window, motif);
        return;
    }
    long hints[5] = {2, 0, 0, 0, 0};  // flags: decorations; decorations: none
    XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(hints), 5);
}

// Equal minimum and maximum sizes ask the manager not to let the user resize the window; PPosition
// offers the centred place.
void fix_size(Display *display, ::Window window, int x, int y, int width, int height) {
    XSizeHints *hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

// The state a window manager gives the window when it maps it: written
// while the window is unmapped, where a manager reads it.
void set_managed_state(Display *display, ::Window window, bool full_screen, bool above) {
    // With neither state wanted, the property is removed, so a window shown again in another style
    // does not keep old states.
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom wanted[2];
    int count = 0;
    if (full_screen) wanted[count++] = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    if (above) wanted[count++] = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    if (count == 0) {
        XDeleteProperty(display, window, state);
        return;
    }
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char *>(wanted),
                    count);
}

// Asked of the server: after a change of the screen's size the
// connection's own record of it is stale.
void screen_size(const X11Window &w, int *width, int *height) {
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned wide = 0, high = 0, border = 0, depth = 0;
    // If the query fails, the connection's cached size, which may be stale, is used instead.
    if (XGetGeometry(w.display, RootWindow(w.display, w.screen), &root, &x, &y, &wide, &high, &border, &depth)) {
        *width = static_cast<int>(wide);
        *height = static_cast<int>(high);
    } else {
        *width = DisplayWidth(w.display, w.screen);
        *height = DisplayHeight(w.display, w.screen);
    }
}

// A window manager maps the window when it takes it. One that is still
// starting announces itself before it takes new windows, and a map asked
// in that gap is lost: the map is asked again after a pause, a few times,
// before the window is given up on (well within the window thread's start
// limit).
constexpr auto MAP_PAUSE = std::chrono::milliseconds(500);
constexpr int MAP_ATTEMPTS = 6;

// The first attempt relies on the XMapRaised the caller already sent; only later attempts ask
// again. With 6 attempts of 500 ms, giving up takes about 3 s. Structure events other than
// MapNotify are taken off the queue and dropped.
bool wait_until_mapped(X11Window &w) {
    for (int attempt = 0; attempt < MAP_ATTEMPTS && !w.lost; ++attempt) {
        if (attempt > 0) XMapRaised(w.display, w.window);
        const auto deadline = std::chrono::steady_clock::now() + MAP_PAUSE;
        XEvent event;
        while (!w.lost) {
            // Reads what the connection has, flushing the map first.
            if (XCheckWindowEvent(w.display, w.window, StructureNotifyMask, &event)) {
                if (event.type == MapNotify) return true;
                continue;
            }
            // Returns false once this attempt's deadline has passed, which moves on to the next
            // attempt.
            if (!x11_wait_readable(w.display, deadline)) break;
        }
    }
    return false;
}

// StructureNotifyMask is what delivers the MapNotify that wait_until_mapped looks for.
constexpr long EVENT_MASK = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                            FocusChangeMask | ExposureMask | StructureNotifyMask;

bool usable(const X11Window &w) { return w.display && !w.lost; }

}  // namespace

// XInitThreads must come before any other Xlib call, so this runs once for the process. The
// handlers are process-wide rather than per connection, and they are installed even when
// XInitThreads fails.
bool x11_prepare_threads() {
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] {
        ready = XInitThreads() != 0;
        XSetErrorHandler(ignore_protocol_error);
        XSetIOErrorHandler(note_io_error);
    });
    return ready;
}

// The exit handler keeps the address of w.lost, so this record must stay where it is while the
// connection is open; a copy of the record is not marked.
bool x11_display_open(X11Window &w) {
    w = X11Window{};
    w.display = x11_open_display();
    if (!w.display) return false;
    XSetIOErrorExitHandler(w.display, mark_display_lost, &w.lost);
    w.screen = DefaultScreen(w.display);
    w.wm_protocols = XInternAtom(w.display, "WM_PROTOCOLS", False);
    w.wm_delete_window = XInternAtom(w.display, "WM_DELETE_WINDOW", False);
    return true;
}

// On -1, whatever was already made stays in the record for x11_window_close to free.
int x11_window_create(X11Window &w, const char *title, int width, int height, const XVisualInfo *visual) {
    if (!usable(w)) return -1;
    if (!(visual ? take_visual(w, *visual) : choose_visual(w))) return -1;
    w.width = width;
    w.height = height;

    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(w.display, w.screen);
    attributes.border_pixel = 0;
    attributes.event_mask = EVENT_MASK;
    unsigned long mask = CWBackPixel | CWBorderPixel | CWEventMask;
    // A window in another visual than its parent's needs a colour map of
    // that visual, or the server refuses it.
    if (visual) {
        w.colormap = XCreateColormap(w.display, RootWindow(w.display, w.screen), w.visual, AllocNone);
        attributes.colormap = w.colormap;
        mask |= CWColormap;
    }
    w.window = XCreateWindow(w.display, RootWindow(w.display, w.screen), 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, w.visual_depth, InputOutput, w.visual, mask,
                             &attributes);
    if (!w.window) return -1;
    x11_set_title(w, title);
    // res_name is the title and res_class is "vqgfxclass_" followed by the title.
    std::string class_name = std::string("vqgfxclass_") + (title ? title : "");
    XClassHint class_hint{const_cast<char *>(title ? title : ""), class_name.data()};
    XSetClassHint(w.display, w.window, &class_hint);
    // Asks the manager to send the close button as a WM_DELETE_WINDOW client message instead of
    // killing the connection.
    XSetWMProtocols(w.display, w.window, &w.wm_delete_window, 1);
    // A held key then yields repeated KeyPress events without the synthetic KeyRelease between
    // them.
    XkbSetDetectableAutoRepeat(w.display, True, nullptr);
    w.gc = XCreateGC(w.display, w.window, 0, nullptr);
    w.blank_cursor = make_blank_cursor(w.display, w.window);
    // XSync waits until the server has handled every request, so a connection broken during
    // creation is seen before returning.
    XSync(w.display, False);
    return w.lost ? -1 : 0;
}

// Example on a 1920x1080 screen with a 640x480 picture. Framed, the window is 640x480 at (640,
// 300) with offset 0. Full screen, it is 1920x1080 at 0,0 and the picture sits at offset (640,
// 300).
int x11_window_show(X11Window &w, const X11WindowStyle &style) {
    if (!usable(w) || !w.window) return -1;
    const bool full_screen = style.full_screen;
    int screen_width = 0, screen_height = 0;
    screen_size(w, &screen_width, &screen_height);
    bool managed = window_manager_present(w.display);
    w.full_screen = full_screen;
    int window_width = full_screen ? screen_width : w.width;
    int window_height = full_screen ? screen_height : w.height;
    int x = full_screen ? 0 : (screen_width - w.width) >> 1;
    int y = full_screen ? 0 : (screen_height - w.height) >> 1;
    w.offset_x = full_screen ? (screen_width - w.width) / 2 : 0;
    w.offset_y = full_screen ? (screen_height - w.height) / 2 : 0;

    XSetWindowAttributes attributes{};
    // With a manager, full screen is asked for through _NET_WM_STATE. Without one, the window
    // bypasses management entirely and takes the keyboard below.
    attributes.override_redirect = full_screen && !managed;
    XChangeWindowAttributes(w.display, w.window, CWOverrideRedirect, &attributes);
    if (!full_screen) fix_size(w.display, w.window, x, y, w.width, w.height);
    set_decorations(w.display, w.window, !style.borderless);
    set_managed_state(w.display, w.window, full_screen && managed, style.topmost);
    XMoveResizeWindow(w.display, w.window, x, y, static_cast<unsigned>(window_width),
                      static_cast<unsigned>(window_height));
    XMapRaised(w.display, w.window);
    // The window is left mapped or pending on failure; x11_window_open then closes everything.
    if (!wait_until_mapped(w)) return -1;
    // There may be no window manager to give the window the focus.
    XSetInputFocus(w.display, w.window, RevertToParent, CurrentTime);
    if (full_screen && !managed) {
        XGrabKeyboard(w.display, w.window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
    }
    XSync(w.display, False);
    return w.lost ? -1 : 0;
}

// exposed is cleared so nothing is drawn after the window is shown again until the next Expose
// arrives.
void x11_window_hide(X11Window &w) {
    if (!usable(w) || !w.window) return;
    if (w.pointer_grabbed) {
        XUngrabPointer(w.display, CurrentTime);
        w.pointer_grabbed = false;
    }
    if (w.full_screen) XUngrabKeyboard(w.display, CurrentTime);
    XUnmapWindow(w.display, w.window);
    XSync(w.display, False);
    w.exposed = false;
}

// The steps run in order and stop at the first failure; x11_window_close then frees whatever part
// was made.
int x11_window_open(X11Window &w, const char *title, int width, int height, const X11WindowStyle &style) {
    bool opened = x11_display_open(w) && x11_window_create(w, title, width, height, nullptr) == 0 &&
                  x11_window_show(w, style) == 0;
    if (!opened) x11_window_close(w);
    return opened ? 0 : -1;
}

// Xlib cannot close a connection it has marked broken: XCloseDisplay then
// waits for ever for a reply that cannot come. Such a connection is
// abandoned: only its socket is closed, and the Display record is left
// behind, never to be used again.
void x11_abandon_display(Display *display) { close(ConnectionNumber(display)); }

// The pointer and keyboard are released first, then the server objects, then the connection; a
// lost connection skips all of these, since requests can no longer be sent.
void x11_window_close(X11Window &w) {
    if (!w.display) return;
    if (w.lost) {
        x11_abandon_display(w.display);
        w = X11Window{};
        return;
    }
    if (w.pointer_grabbed) XUngrabPointer(w.display, CurrentTime);
    if (w.full_screen) XUngrabKeyboard(w.display, CurrentTime);
    if (w.blank_cursor) XFreeCursor(w.display, w.blank_cursor);
    if (w.gc) XFreeGC(w.display, w.gc);
    if (w.window) XDestroyWindow(w.display, w.window);
    if (w.colormap) XFreeColormap(w.display, w.colormap);
    XCloseDisplay(w.display);
    w = X11Window{};
}

void x11_set_title(X11Window &w, const char *title) {
    if (!usable(w) || !w.window) return;
    XStoreName(w.display, w.window, title ? title : "");
    XFlush(w.display);
}

// XTranslateCoordinates gives the window's origin in root coordinates. Example: left 100, top 50
// packs to 100 | (50 << 16) = 3276900. A left of -10 packs as 0xFFF6 in the low half.
int x11_move_window(X11Window &w, int x, int y) {
    if (!usable(w) || !w.window) return 0;
    ::Window child = 0;
    int left = 0, top = 0;
    XTranslateCoordinates(w.display, w.window, DefaultRootWindow(w.display), 0, 0, &left, &top, &child);
    int new_left = x == INT32_MIN ? left : x;
    int new_top = y == INT32_MIN ? top : y;
    XMoveWindow(w.display, w.window, new_left, new_top);
    XFlush(w.display);
    return (left & 0xFFFF) | (top << 16);
}

// XCreateImage wraps the caller's rows without copying them. For example, first 10 with pitch 2560
// starts at rows + 25600 and lands at picture row 10 below offset_y.
void x11_put_rows(X11Window &w, uint8_t *rows, int pitch, int first, int count) {
    if (!usable(w) || count <= 0) return;
    XImage *image = XCreateImage(w.display, w.visual, static_cast<unsigned>(w.visual_depth), ZPixmap, 0,
                                 reinterpret_cast<char *>(rows + static_cast<ptrdiff_t>(first) * pitch),
                                 static_cast<unsigned>(w.width), static_cast<unsigned>(count), 32, pitch);
    if (!image) return;
    XPutImage(w.display, w.window, w.gc, image, 0, 0, w.offset_x, w.offset_y + first,
              static_cast<unsigned>(w.width), static_cast<unsigned>(count));
    // Clearing the pointer keeps XDestroyImage from freeing the caller's buffer along with the
    // image record.
    image->data = nullptr;  // the rows belong to the caller
    XDestroyImage(image);
    XFlush(w.display);
}

// XQueryPointer is false when the pointer is on another screen. Example: offset_x 640 and a window
// x of 700 give picture x 60.
bool x11_pointer_in_picture(X11Window &w, int *x, int *y) {
    if (!usable(w)) return false;
    ::Window root = 0, child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(w.display, w.window, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask)) {
        return false;
    }
    win_x -= w.offset_x;
    win_y -= w.offset_y;
    if (x) *x = win_x;
    if (y) *y = win_y;
    return win_x >= 0 && win_y >= 0 && win_x < w.width && win_y < w.height;
}

// Without a usable connection, both coordinates come out as 0.
void x11_pointer_on_screen(X11Window &w, int *x, int *y) {
    ::Window root = 0, child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned mask = 0;
    if (usable(w)) XQueryPointer(w.display, w.window, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
    if (x) *x = root_x;
    if (y) *y = root_y;
}

void x11_warp_pointer(X11Window &w, int x, int y) {
    if (!usable(w)) return;
    // Picture coordinates become window coordinates by adding the picture's offset.
    XWarpPointer(w.display, None, w.window, 0, 0, 0, 0, w.offset_x + x, w.offset_y + y);
    XFlush(w.display);
}

void x11_show_cursor(X11Window &w, bool visible) {
    if (!usable(w)) return;
    if (visible) XUndefineCursor(w.display, w.window);
    else XDefineCursor(w.display, w.window, w.blank_cursor);
    w.cursor_hidden = !visible;
    XFlush(w.display);
}

// confine_to is the window itself, which keeps the pointer inside it. pointer_grabbed is set only
// on GrabSuccess, so hide and close release only a grab that is actually held.
void x11_confine_pointer(X11Window &w, bool confine) {
    if (!usable(w)) return;
    if (confine) {
        int status = XGrabPointer(w.display, w.window, True,
                                  ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                                  GrabModeAsync, w.window, None, CurrentTime);
        w.pointer_grabbed = status == GrabSuccess;
    } else if (w.pointer_grabbed) {
        XUngrabPointer(w.display, CurrentTime);
        w.pointer_grabbed = false;
    }
    XFlush(w.display);
}

void x11_ring_bell(X11Window &w) {
    if (!usable(w)) return;
    // A percent of 0 rings at the keyboard's base volume.
    XBell(w.display, 0);
    XFlush(w.display);
}

// The window is never mapped, so it never appears. XSync has the server process the creation
// before the caller uses the window.
X11HiddenWindow x11_hidden_window(Display *display, const XVisualInfo &visual) {
    X11HiddenWindow hidden;
    ::Window root = RootWindow(display, visual.screen);
    hidden.colormap = XCreateColormap(display, root, visual.visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = hidden.colormap;
    attributes.border_pixel = 0;
    hidden.window = XCreateWindow(display, root, 0, 0, 8, 8, 0, visual.depth, InputOutput, visual.visual,
                                  CWColormap | CWBorderPixel, &attributes);
    XSync(display, False);
    return hidden;
}

// The record is reset, so a second call destroys nothing.
void x11_hidden_window_destroy(Display *display, X11HiddenWindow &hidden) {
    if (hidden.window) XDestroyWindow(display, hidden.window);
    if (hidden.colormap) XFreeColormap(display, hidden.colormap);
    hidden = X11HiddenWindow{};
}

int x11_refresh_rate(X11Window &w) {
    const X11RandR &r = x11_randr();
    // RandR is loaded at run time; without it, or with a non-positive rate, the answer is 0.
    if (!usable(w) || !r.loaded) return 0;
    XRRScreenConfiguration *info = r.get_screen_info(w.display, RootWindow(w.display, w.screen));
    if (!info) return 0;
    int rate = r.current_rate(info);
    r.free_screen_info(info);
    return rate > 0 ? rate : 0;
}

// Example: 16 bits per pixel with green mask 0x3E0 (five bits) gives 15, while 0x7E0 (six bits)
// keeps 16. An indexed 8-bit visual gives its depth, 8.
int x11_format_bits(Display *display, int screen) {
    Visual *visual = DefaultVisual(display, screen);
    int depth = DefaultDepth(display, screen);
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) return depth;
    int bits = pixmap_bits_per_pixel(display, depth);
    return bits == 16 && visual->green_mask == 0x3E0 ? 15 : bits;
}

// Uses a connection of its own, closed before returning, so it does not touch any window's
// connection.
int *x11_screen_modes(int depth, ModeDepthMatch match, int *count) {
    *count = 0;
    const X11RandR &r = x11_randr();
    if (!r.loaded) return nullptr;
    Display *display = x11_open_display();
    if (!display) return nullptr;
    // The screen keeps one depth; its sizes count for that depth, for its
    // twin (15/16, 24/32) when asked, or else for its exact pixel size.
    int screen = DefaultScreen(display);
    int screen_depth = DefaultDepth(display, screen);
    // Example: a depth-24 screen asked for 32 with_twin gives twin(32) == twin(24) == 32, so it is
    // listed.
    auto twin = [](int d) { return d == 15 ? 16 : d == 24 ? 32 : d; };
    bool listed = match == ModeDepthMatch::with_twin          ? twin(depth) == twin(screen_depth)
                  : match == ModeDepthMatch::exact_format ? depth == x11_format_bits(display, screen)
                                                          : depth == pixmap_bits_per_pixel(display, screen_depth);
    int *modes = nullptr;
    int n = 0;
    XRRScreenSize *sizes = listed ? r.sizes(display, screen, &n) : nullptr;
    if (sizes && n > 0) modes = static_cast<int *>(std::malloc(sizeof(int) * static_cast<size_t>(n)));
    // Example: 1920x1080 packs to (1920 << 16) | 1080. If malloc fails, the result is null with
    // *count 0.
    for (int i = 0; modes && i < n; ++i) modes[i] = (sizes[i].width << 16) | sizes[i].height;
    if (modes) *count = n;
    XCloseDisplay(display);
    return modes;
}

bool x11_display_lost(const X11Window &w) { return w.lost; }

// The remaining time is rounded down to whole milliseconds, so less than 1 ms left counts as
// passed. Only the socket is watched, not events Xlib has already queued, so callers must check
// the queue before waiting.
bool x11_wait_readable(Display *display, std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    // poll's result is not looked at: data, a timeout and an error all return true, and the
    // caller's next check or wait sorts them out.
    poll(&fd, 1, static_cast<int>(left.count()));
    return true;
}

}  // namespace vq

// The "GDI" back end: a window thread that shows the framebuffer through
// client-side images. Every pass, about every 10 ms, takes the display lock
// only for what touches the program's state (converting the dirty band,
// the held keys, the window procedure); the round trips to the server run
// outside it, so a slow server never holds up the program's drawing.
#include "gfx/drivers/x11/gdi_driver.h"

#include <cstdlib>
#include <cstring>

#include "gfx/console/events.h"
#include "gfx/console/key_translate.h"
#include "gfx/console/keybuffer.h"
#include "gfx/drivers/bell_requests.h"
#include "gfx/drivers/blitter.h"
#include "gfx/drivers/window_proc.h"
#include "gfx/drivers/window_thread.h"
#include "gfx/drivers/x11/x11_window_host.h"
#include "host/x11/x11_platform.h"
#include "rt/bell.h"

namespace vq {

namespace {

constexpr int PASS_PAUSE_MS = 10;
// A window thread with nothing to do rests until the program draws, asks
// something of the window, or the server sends something; this bounds a
// rest all the same.
constexpr int REST_LIMIT_MS = 100;

// The converted picture, when the framebuffer cannot be sent as it is.
struct Surface {
    uint8_t *buffer = nullptr;
    int pitch = 0;
};
Surface surface;
bool loss_reported = false;
// The bell of printed text rings in the window; the program thread only
// asks, the window thread rings it on its connection.
BellRequests bells;
constexpr unsigned BELLS_PER_PASS = 4;

void request_bell() {
    bells.add();
    x11_wake();
}

// True when any rang: more may wait.
bool ring_requested_bells() {
    const unsigned taken = bells.take(BELLS_PER_PASS);
    for (unsigned n = taken; n > 0; --n) x11_ring_bell(x11_host_window());
    return taken > 0;
}

int surface_bytes_per_pixel(const X11Window &w) { return w.bits_per_pixel / 8; }

// A 32-bit framebuffer is already the visual's blue-low 32-bit format; any
// other pairing, and line repetition, needs a converted copy.
bool needs_converter(const GfxState &state, const X11Window &w) {
    return !(state.depth == 32 && w.bits_per_pixel == 32 && !w.red_low && state.scanline_repeat == 1);
}

int choose_converter(const GfxState &state, const X11Window &w) {
    WindowLayer &layer = window_layer();
    layer.blitter = nullptr;
    if (!needs_converter(state, w)) return 0;
    layer.blitter = get_blitter(w.bits_per_pixel, w.red_low ? 1 : 0);
    if (!layer.blitter) return -1;
    // Rows padded to 4 bytes, as the image requests expect.
    surface.pitch = (state.width * surface_bytes_per_pixel(w) + 3) & ~3;
    surface.buffer = static_cast<uint8_t *>(
        std::calloc(static_cast<size_t>(surface.pitch), static_cast<size_t>(layer.height)));
    return surface.buffer ? 0 : -1;
}

// Colour keying needs a compositing manager to make the key colour see-through;
// this driver does not provide it, so such a mode fails here and the next
// driver is tried.
int gdi_window_init() {
    WindowLayer &layer = window_layer();
    GfxState *state = gfx_state();
    if (!state || (layer.flags & SF_COLOR_KEYED)) return -1;
    X11Window &w = x11_host_window();
    bool full_screen = layer.flags & SF_FULL_SCREEN;
    bool borderless = layer.flags & SF_BORDERLESS;
    if (x11_window_open(w, layer.title, layer.width, layer.height, full_screen, borderless) != 0) return -1;
    layer.window = w.window;
    if (choose_converter(*state, w) != 0) return -1;
    state->refresh_rate = x11_refresh_rate(w);
    return 0;
}

void gdi_window_exit() {
    WindowLayer &layer = window_layer();
    std::free(surface.buffer);
    surface = Surface{};
    layer.blitter = nullptr;
    x11_window_close(x11_host_window());
    layer.window = 0;
}

// Shows rows first..first+count-1 of the picture as they stand.
void show_rows(int first, int count) {
    X11Window &w = x11_host_window();
    GfxState *state = gfx_state();
    if (!w.exposed || !state || count <= 0) return;
    if (surface.buffer) x11_put_rows(w, surface.buffer, surface.pitch, first, count);
    else x11_put_rows(w, state->visible_buffer, state->pitch, first, count);
}

void gdi_paint() { show_rows(0, window_layer().height); }

// The band from the first to the last dirty framebuffer row, in display
// rows: with line repetition each framebuffer row covers several.
bool dirty_band(const GfxState &state, int *first, int *count) {
    int rows = state.height;
    int top = 0;
    while (top < rows && !state.dirty[top]) ++top;
    if (top == rows) return false;
    int bottom = rows - 1;
    while (!state.dirty[bottom]) --bottom;
    *first = top * state.scanline_repeat;
    *count = (bottom - top + 1) * state.scanline_repeat;
    return true;
}

// A display that went away is the window closing for good: the program
// gets the close key once, like a click on the close button.
void report_lost_display() {
    if (loss_reported) return;
    loss_reported = true;
    keybuffer_post(VQ_KEY_CLOSE);
    EventRecord event{};
    event.kind = EV_CLOSE_REQUEST;
    post_event(event);
}

// What a pass leaves to be done after the display lock is released.
struct Band {
    int first = 0;
    int count = 0;
    bool rest = false;  // the pass found nothing to do, and a rest has begun
};

// key_down from the keyboard as it stands after this pass's key events,
// while the window is active; an inactive window leaves it as its
// activation change left it.
void refresh_key_down(GfxState &state) {
    if (!window_layer().active) return;
    uint8_t keyboard[256];
    x11_query_keyboard(keyboard);
    key_down_from_keyboard_state(state.key_down, keyboard);
}

// The part of a pass that needs the display lock: the framebuffer, the dirty
// rows, key_down and the window procedure. Returns the converted band still
// to be sent.
Band pass_under_lock() {
    WindowLayer &layer = window_layer();
    GfxState *state = gfx_state();
    Band band;
    if (!state) return band;
    if (x11_display_lost(x11_host_window())) {
        report_lost_display();
        return band;
    }
    // Paletted pixels are converted through the device palette on every
    // conversion; a palette change has marked every row dirty already.
    layer.palette_changed = 0;
    const bool drawn = dirty_band(*state, &band.first, &band.count);
    if (drawn) {
        // Converted even before the first exposure, so that the paint of
        // that exposure finds the whole picture in the surface.
        if (layer.blitter) {
            layer.blitter->run(surface.buffer, surface.pitch);
        } else {
            show_rows(band.first, band.count);  // straight from the framebuffer
            band = Band{};
        }
    }
    std::memset(state->dirty, 0, static_cast<size_t>(win_surface_height()));
    const bool rang = ring_requested_bells();
    const bool delivered = x11_pump_messages(window_proc);
    refresh_key_down(*state);
    win_apply_pending_title();
    band.rest = !drawn && !rang && !delivered && x11_begin_rest();
    return band;
}

// The converted rows are sent outside the lock: that waits on the server,
// and only the window thread touches the surface, so the program can draw
// meanwhile.
// True when the window thread may rest.
bool pass() {
    win_lock();
    Band band = pass_under_lock();
    win_unlock();
    show_rows(band.first, band.count);
    return band.rest;
}

void gdi_thread(WindowStartSignal *started) {
    if (gdi_window_init() != 0) {
        gdi_window_exit();
        return;
    }
    loss_reported = false;
    bells.forget();
    beep_set_window_bell(request_bell);
    win_signal_started(started);
    window_layer().active = 1;
    while (win_running()) {
        if (pass()) x11_rest(REST_LIMIT_MS);
        else x11_pause_watching(PASS_PAUSE_MS);
    }
    beep_set_window_bell(nullptr);
}

}  // namespace

int gdi_init(const char *title, int width, int height, int depth, int refresh_rate, int flags) {
    WindowLayer &layer = window_layer();
    layer = WindowLayer{};
    if (flags & SF_OPENGL) return -1;
    layer.window_init = gdi_window_init;
    layer.window_exit = gdi_window_exit;
    layer.paint = gdi_paint;
    layer.thread_main = gdi_thread;
    return win_init(x11_window_host(), title, width, height, depth < 8 ? 8 : depth, refresh_rate, flags);
}

int *gdi_fetch_modes(int depth, int *count) { return x11_screen_modes(depth, count); }

const GfxDriver gdi_driver{
    .name = "GDI",
    .init = gdi_init,
    .exit = win_exit,
    .lock = win_lock,
    .unlock = win_unlock,
    .set_palette = win_set_palette,
    .wait_vsync = win_wait_vsync,
    .get_mouse = win_get_mouse,
    .set_mouse = win_set_mouse,
    .set_window_title = win_set_title,
    .set_window_pos = win_set_pos,
    .fetch_modes = gdi_fetch_modes,
};

}  // namespace vq

// The "GDI" back end: a window thread that shows the framebuffer through
// client-side images. Every pass, about every 10 ms, takes the display lock
// only for what touches the program's state (converting the dirty band,
// the held keys, the window procedure); the round trips to the server run
// outside it, so a slow server never holds up the program's drawing.
#include "gfx/drivers/x11/gdi_driver.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/console/key_translate.h"
#include "gfx/drivers/blitter.h"
#include "gfx/drivers/window_proc.h"
#include "gfx/drivers/window_thread.h"
#include "gfx/drivers/x11/x11_pass.h"
#include "gfx/drivers/x11/x11_window_host.h"
#include "host/x11/x11_platform.h"

namespace vq {

namespace {

// The converted picture, when the framebuffer cannot be sent as it is.
struct Surface {
    uint8_t *buffer = nullptr;
    int pitch = 0;
};
Surface surface;
// What the window was last given of the framebuffer: its rows and, for
// indexed pixels, the palette they went through. A row drawn again with the
// same pixels (a program that redraws its text every frame) is then neither
// converted nor sent again.
struct Shown {
    std::vector<uint8_t> rows;
    uint32_t palette[256] = {};
    bool valid = false;
};
Shown shown;

void forget_shown(const GfxState *state) {
    shown.valid = false;
    shown.rows.clear();
    if (state && state->pitch > 0) shown.rows.resize(static_cast<size_t>(state->pitch) * static_cast<size_t>(state->height));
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
    if (!gfx_state() || (layer.flags & SF_COLOR_KEYED)) return -1;
    X11Window &w = x11_host_window();
    if (x11_window_open(w, layer.title, layer.width, layer.height, x11_window_style(layer)) != 0) return -1;
    const int refresh_rate = x11_refresh_rate(w);
    // The server has answered all it will be asked here; the mode's state
    // is only touched once the program's thread is sure to wait for us.
    if (!win_claim_start()) return -1;
    GfxState *state = gfx_state();
    layer.window = w.window;
    forget_shown(state);
    if (choose_converter(*state, w) != 0) return -1;
    state->refresh_rate = refresh_rate;
    return 0;
}

void gdi_window_exit() {
    WindowLayer &layer = window_layer();
    std::free(surface.buffer);
    surface = Surface{};
    forget_shown(nullptr);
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

bool any_row_dirty(const GfxState &state) {
    for (int y = 0; y < state.height; ++y) {
        if (state.dirty[y]) return true;
    }
    return false;
}

// Clears the dirty flag of every row whose pixels are the ones last shown,
// and records the others as shown. After a palette change every dirty row
// counts as changed.
void keep_changed_rows(GfxState &state) {
    const size_t row_bytes = static_cast<size_t>(state.pitch);
    if (shown.rows.size() != row_bytes * static_cast<size_t>(state.height)) return;
    const bool indexed = state.depth <= 8 && state.device_palette;
    const bool same_colours =
        shown.valid && (!indexed || std::memcmp(shown.palette, state.device_palette, sizeof shown.palette) == 0);
    for (int y = 0; y < state.height; ++y) {
        if (!state.dirty[y]) continue;
        const uint8_t *row = state.visible_buffer + static_cast<size_t>(y) * row_bytes;
        uint8_t *last = shown.rows.data() + static_cast<size_t>(y) * row_bytes;
        if (same_colours && std::memcmp(last, row, row_bytes) == 0) state.dirty[y] = 0;
        else std::memcpy(last, row, row_bytes);
    }
    if (indexed) std::memcpy(shown.palette, state.device_palette, sizeof shown.palette);
    shown.valid = true;
}

// The dirty rows as runs of display rows to send, one request each: runs a
// few rows apart are joined, as a request costs more than a few rows, and a
// pass with more runs than it keeps joins its last ones.
constexpr int MAX_RUNS = 8;
constexpr int JOIN_GAP = 4;
struct Runs {
    int first[MAX_RUNS];
    int count[MAX_RUNS];
    int n = 0;
};

Runs dirty_runs(const GfxState &state) {
    Runs runs;
    for (int y = 0; y < state.height;) {
        if (!state.dirty[y]) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < state.height && state.dirty[end]) ++end;
        const int last = runs.n - 1;
        if (runs.n > 0 && (runs.n == MAX_RUNS || y - (runs.first[last] + runs.count[last]) <= JOIN_GAP)) {
            runs.count[last] = end - runs.first[last];
        } else {
            runs.first[runs.n] = y;
            runs.count[runs.n] = end - y;
            ++runs.n;
        }
        y = end;
    }
    for (int i = 0; i < runs.n; ++i) {
        runs.first[i] *= state.scanline_repeat;
        runs.count[i] *= state.scanline_repeat;
    }
    return runs;
}

void show_runs(const Runs &runs) {
    for (int i = 0; i < runs.n; ++i) show_rows(runs.first[i], runs.count[i]);
}

// What a pass leaves to be done after the display lock is released.
struct Band {
    Runs runs;          // converted rows still to be sent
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
        window_display_lost();
        return band;
    }
    // Paletted pixels are converted through the device palette on every
    // conversion; a palette change has marked every row dirty already.
    layer.palette_changed = 0;
    const bool drawn = any_row_dirty(*state);
    if (drawn) {
        keep_changed_rows(*state);
        band.runs = dirty_runs(*state);
        // Converted even before the first exposure, so that the paint of
        // that exposure finds the whole picture in the surface.
        if (layer.blitter) {
            layer.blitter->run(surface.buffer, surface.pitch);
        } else {
            show_runs(band.runs);  // straight from the framebuffer
            band.runs = Runs{};
        }
    }
    std::memset(state->dirty, 0, static_cast<size_t>(win_surface_height()));
    band.rest = x11_end_pass(*state, drawn, refresh_key_down);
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
    show_runs(band.runs);
    return band.rest;
}

void gdi_thread(WindowStartSignal *started) {
    x11_run_window_thread(started, gdi_window_init, gdi_window_exit, pass);
}

}  // namespace

bool gdi_pass() { return pass(); }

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

int *gdi_fetch_modes(int depth, int *count) { return x11_screen_modes(depth, ModeDepthMatch::with_twin, count); }

const GfxDriver gdi_driver{
    .name = "GDI",
    .init = X11Shielded<gdi_init>::call,
    .exit = X11Shielded<win_exit>::call,
    .lock = win_lock,
    .unlock = win_unlock,
    .set_palette = win_set_palette,
    .wait_vsync = win_wait_vsync,
    .get_mouse = win_get_mouse,
    .set_mouse = X11Shielded<win_set_mouse>::call,
    .set_window_title = win_set_title,
    .set_window_pos = X11Shielded<win_set_pos>::call,
    .fetch_modes = X11Shielded<gdi_fetch_modes>::call,
};

}  // namespace vq

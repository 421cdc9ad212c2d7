// The "DirectX" back end. Its window thread converts the dirty rows into a
// shared-memory image (the surface) and has the server copy the band to the
// window; the surface is written again only after the server has copied it,
// which is awaited at the start of the next pass, so the server's copy runs
// while the thread pauses.
// In full screen the display mode is changed for the picture and the
// desktop's mode is put back on every way out. A surface that went away
// (its window destroyed, the mode changed by another program, the server no
// longer copying) is rebuilt inside the pass until that succeeds.
#include "gfx/drivers/x11/dd_driver.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "gfx/console/key_translate.h"
#include "gfx/core/context.h"
#include "gfx/core/palette.h"
#include "gfx/drivers/blitter.h"
#include "gfx/drivers/mode_search.h"
#include "gfx/drivers/window_proc.h"
#include "gfx/drivers/window_thread.h"
#include "gfx/drivers/x11/x11_pass.h"
#include "gfx/drivers/x11/x11_window_host.h"
#include "host/x11/x11_display_mode.h"
#include "host/x11/x11_platform.h"
#include "host/x11/x11_shm.h"
#include "host/x11/x11_vsync.h"

namespace vq {

namespace {

using namespace std::chrono_literals;

constexpr auto REBUILD_PAUSE = 300ms;
constexpr auto VSYNC_HAND_OVER_LIMIT = 20ms;
// Longer than any real frame; a notification later than this means the
// server keeps no frame clock worth waiting for.
constexpr int VSYNC_LIMIT_MS = 100;

struct Backend {
    X11SharedImage surface;  // the blitter writes here
    X11DisplayMode mode;     // the display mode, and changes to it by others
    int y_offset = 0;        // first surface row of the picture on the screen
    bool lost = false;       // to be rebuilt at the next pass
    const Blitter *blitter = nullptr;  // for the surface format below
    int blitter_bits = 0, blitter_red_low = 0;
};
Backend backend;

// Where the window is made again after a re-creation: its last position.
struct WindowPlace {
    bool known = false;
    int x = 0, y = 0;
};
WindowPlace place;

// The hand-over of the retrace: the program thread waits for the blank and
// signals; the window thread's next pass waits (briefly) for that signal,
// so the picture changes right after the retrace the program waited for.
struct VsyncHandOver {
    std::mutex mutex;
    std::condition_variable signalled_changed;
    bool signalled = false;
    int requested = 0;  // under the display lock
};
VsyncHandOver vsync;
// Used by the program thread only.
X11VsyncWaiter vsync_waiter;
bool vsync_waiter_tried = false;

bool full_screen() { return window_layer().flags & SF_FULL_SCREEN; }

// ---- building and tearing down ---------------------------------------------

// Only the size can be searched for: an X server keeps its depth, and the
// blitter converts every framebuffer depth to it. The standard-VGA request
// names no different mode on X, where every mode is a linear one.
bool try_mode(int width, int height, int, int refresh_rate, int) {
    return x11_mode_set(backend.mode, width, height, refresh_rate);
}

int open_full_screen(X11Window &w, const WindowLayer &layer) {
    int h = mode_search(layer.width, layer.height, layer.depth, layer.refresh_rate, try_mode);
    if (h < 0) return -1;
    if (x11_window_open(w, layer.title, layer.width, layer.height, x11_window_style(layer)) != 0) return -1;
    backend.y_offset = picture_offset(h, layer.height);
    w.offset_y = backend.y_offset;
    x11_confine_pointer(w, true);
    return 0;
}

// A window made again goes where the last one was, as long as it is still
// wholly on the screen (the screen may have shrunk meanwhile).
void move_to_last_place(X11Window &w, const WindowLayer &layer) {
    if (!place.known) return;
    int screen_width = DisplayWidth(w.display, w.screen);
    int screen_height = DisplayHeight(w.display, w.screen);
    if (place.x < 0 || place.y < 0 || place.x + layer.width > screen_width || place.y + layer.height > screen_height)
        return;
    x11_move_window(w, place.x, place.y);
}

int open_window(X11Window &w, const WindowLayer &layer) {
    if (x11_window_open(w, layer.title, layer.width, layer.height, x11_window_style(layer)) != 0) return -1;
    backend.y_offset = 0;
    move_to_last_place(w, layer);
    return 0;
}

// The converter follows the framebuffer, fixed while the driver runs, and
// the surface's format (a 16-bit surface with a 5-bit green takes the 15-bit
// one). It is chosen again only when the format changed, so a rebuild inside
// a pass reads nothing of the mode's state that the program's thread may be
// writing.
const Blitter *surface_blitter(const X11Window &w) {
    int bits = x11_format_bits(w.display, w.screen);
    int red_low = w.red_low ? 1 : 0;
    if (!backend.blitter || bits != backend.blitter_bits || red_low != backend.blitter_red_low) {
        backend.blitter = get_blitter(bits, red_low);
        backend.blitter_bits = bits;
        backend.blitter_red_low = red_low;
    }
    return backend.blitter;
}

int dd_window_init() {
    WindowLayer &layer = window_layer();
    backend.lost = false;
    if (!gfx_state() || x11_mode_open(backend.mode) != 0) return -1;
    X11Window &w = x11_host_window();
    int opened = full_screen() ? open_full_screen(w, layer) : open_window(w, layer);
    if (opened != 0) return -1;
    x11_mode_watch_window(backend.mode, w.window);
    if (x11_shared_image_create(backend.surface, w, layer.width, layer.height) != 0) return -1;
    const int rate = x11_mode_rate(backend.mode);
    // The server has answered all it will be asked here; the mode's state
    // is only touched once the program's thread is sure to wait for us.
    if (!win_claim_start()) return -1;
    GfxState *state = gfx_state();
    layer.window = w.window;
    layer.blitter = surface_blitter(w);
    if (!layer.blitter) return -1;
    // Written only when it changed: a rebuild runs while the program's
    // thread may be reading it.
    if (state->refresh_rate != rate) state->refresh_rate = rate;
    return 0;
}

// The window may already be gone; the watch saw its last move.
void remember_place() {
    if (!backend.mode.watched || full_screen()) return;
    x11_mode_news(backend.mode);  // takes the moves not yet seen
    place = {true, backend.mode.watched_x, backend.mode.watched_y};
}

void dd_window_exit() {
    WindowLayer &layer = window_layer();
    X11Window &w = x11_host_window();
    remember_place();
    x11_shared_image_destroy(backend.surface, w);
    layer.blitter = nullptr;
    x11_mode_close(backend.mode);  // the desktop's mode first, then the window
    x11_window_close(w);
    layer.window = 0;
}

// ---- one pass ----------------------------------------------------------------

// Has the server copy rows first..first+count-1 of the surface; the copy
// is awaited before the surface is next written.
void send_rows(int first, int count) {
    X11Window &w = x11_host_window();
    if (!w.exposed || count <= 0) return;
    x11_shared_image_send(backend.surface, w, first, count);
}

// A surface the server no longer copies is to be rebuilt.
void settle_surface() {
    if (!x11_shared_image_settle(backend.surface, x11_host_window())) backend.lost = true;
}

// The paint hook: the server keeps no copy of the window's contents. It
// runs inside the message pump, which would take the completion of a put
// left in flight for an ordinary event, so the copy is awaited here.
void dd_present() {
    send_rows(0, window_layer().height);
    settle_surface();
}

// Holding the display lock is not needed while waiting between attempts;
// the program keeps drawing into the framebuffer meanwhile and every row is
// shown once the surface is back. An ending layer stops the retries.
void rebuild() {
    dd_window_exit();
    for (;;) {
        if (dd_window_init() == 0) break;
        dd_window_exit();
        if (!win_running()) return;
        win_unlock();
        std::this_thread::sleep_for(REBUILD_PAUSE);
        win_lock();
        if (!win_running()) return;
    }
    resend_palette();
    mark_all_rows_dirty();
}

void wait_for_requested_vsync() {
    if (!vsync.requested) return;
    std::unique_lock guard(vsync.mutex);
    vsync.signalled_changed.wait_for(guard, VSYNC_HAND_OVER_LIMIT, [] { return vsync.signalled; });
    vsync.requested = 0;
}

// What a pass leaves to be shown after the display lock is released.
struct Band {
    int first = 0;
    int count = 0;
    bool rest = false;  // the pass found nothing to do, and a rest has begun
};

// Converts the dirty rows into the surface; an inactive full-screen
// display is left alone, its rows staying dirty.
Band convert_dirty_rows(GfxState &state) {
    WindowLayer &layer = window_layer();
    Band band;
    if (!layer.active && full_screen()) return band;
    // TrueColor surfaces take the palette's colours in every conversion; a
    // palette change has marked every row dirty already.
    layer.palette_changed = 0;
    if (x11_dirty_band(state, &band.first, &band.count)) {
        layer.blitter->run(backend.surface.pixels, backend.surface.pitch);
    }
    std::memset(state.dirty, 0, static_cast<size_t>(win_surface_height()));
    return band;
}

// A window gone may be its connection broken, which that connection tells
// only when it is used; a lost display is ended, never rebuilt, so the
// connection is tried first (a round trip, only in this rare case).
X11ModeNews surface_news() {
    X11Window &w = x11_host_window();
    X11ModeNews news = x11_mode_news(backend.mode);
    if (news.window_gone && w.display && !w.lost) XSync(w.display, False);
    return news;
}

// key_down from the held keys as this pass's key events left them, while
// the window is active; an inactive window leaves it as its activation
// change left it.
void refresh_key_down(GfxState &state) {
    if (!window_layer().active) return;
    uint8_t device_state[256];
    x11_query_key_device(device_state);
    key_down_from_device_state(state.key_down, device_state);
}

Band pass_under_lock() {
    GfxState *state = gfx_state();
    Band band;
    wait_for_requested_vsync();
    if (!state) return band;
    const X11ModeNews news = surface_news();
    if (x11_display_lost(x11_host_window())) {
        x11_mode_restore(backend.mode);
        window_display_lost();
        return band;
    }
    // Settled before the lock already, unless another thread (a benchmark
    // holding the display) ran a pass meanwhile: then this costs a wait.
    settle_surface();
    if (backend.lost || news.window_gone || news.mode_changed_by_other) rebuild();
    if (!win_running() || !window_layer().blitter) return band;
    band = convert_dirty_rows(*state);
    band.rest = x11_end_pass(*state, band.count != 0, refresh_key_down);
    return band;
}

// The surface is settled and the band is shown outside the lock: both wait
// on the server, and only this thread touches the surface. True when the
// window thread may rest.
bool pass() {
    settle_surface();
    win_lock();
    Band band = pass_under_lock();
    win_unlock();
    send_rows(band.first, band.count);
    return band.rest;
}

void dd_thread(WindowStartSignal *started) {
    x11_mode_block_signals_here();
    x11_run_window_thread(started, dd_window_init, dd_window_exit, pass);
}

void signal_vsync() {
    {
        std::lock_guard guard(vsync.mutex);
        vsync.signalled = true;
    }
    vsync.signalled_changed.notify_all();
}

}  // namespace

bool dd_pass() { return pass(); }

int dd_init(const char *title, int width, int height, int depth, int refresh_rate, int flags) {
    WindowLayer &layer = window_layer();
    layer = WindowLayer{};
    if (flags & (SF_OPENGL | SF_COLOR_KEYED)) return -1;
    layer.window_init = dd_window_init;
    layer.window_exit = dd_window_exit;
    layer.paint = dd_present;
    layer.thread_main = dd_thread;
    place = WindowPlace{};  // the first window is centred
    backend = Backend{};
    return win_init(x11_window_host(), title, width, height, depth < 8 ? 8 : depth, refresh_rate, flags);
}

// The waiter's connection belongs to the program thread, which is the one
// that ends the driver.
void dd_exit() {
    win_exit();
    x11_vsync_close(vsync_waiter);
    vsync_waiter_tried = false;
}

void dd_wait_vsync() {
    {
        std::lock_guard guard(vsync.mutex);
        vsync.signalled = false;
    }
    win_lock();
    vsync.requested = 1;
    win_unlock();
    if (!vsync_waiter_tried) {
        vsync_waiter_tried = true;
        x11_vsync_open(vsync_waiter);
    }
    if (!x11_vsync_wait(vsync_waiter, VSYNC_LIMIT_MS)) win_wait_vsync();
    signal_vsync();
}

// The screen keeps one format: its sizes count for exactly that depth, a
// 16-bit format with a 5-bit green counting as 15. Asked over a connection
// of its own, so it works whether or not the driver runs.
int *dd_fetch_modes(int depth, int *count) { return x11_screen_modes(depth, ModeDepthMatch::exact_format, count); }

const GfxDriver dd_driver{
    .name = "DirectX",
    .init = X11Shielded<dd_init>::call,
    .exit = X11Shielded<dd_exit>::call,
    .lock = win_lock,
    .unlock = win_unlock,
    .set_palette = win_set_palette,
    .wait_vsync = X11Shielded<dd_wait_vsync>::call,
    .get_mouse = win_get_mouse,
    .set_mouse = X11Shielded<win_set_mouse>::call,
    .set_window_title = win_set_title,
    .set_window_pos = X11Shielded<win_set_pos>::call,
    .fetch_modes = X11Shielded<dd_fetch_modes>::call,
};

}  // namespace vq

// The window layer's thread protocol, shared by every windowed back end:
// the start handshake, the display lock, the palette entries, the title
// handed over to the window thread, and the stop. What differs between
// window systems reaches it through the WindowHost record the back end
// passes to win_init, so nothing here names a window system.
#include "gfx/drivers/window_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "gfx/console/keybuffer.h"
#include "gfx/drivers/driver.h"
#include "host/clock.h"
#include "vq/state.h"

namespace vq {

struct WindowStartSignal {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool ended = false;
    bool claimed = false;   // the thread is past its waits on the window system
    bool given_up = false;  // win_init stopped waiting: the thread is on its own
};

namespace {

std::recursive_mutex display_lock;
std::thread window_thread;
// The window system of the running layer; null while none runs.
const WindowHost *host = nullptr;
// One window layer exists at a time, so one signal serves every start. It is
// never destroyed: a thread given up on is detached and may touch it last
// when it ends, even while the process is exiting.
WindowStartSignal &start_signal = *new WindowStartSignal;

// A window system that takes the connection but never answers (a stopped
// X server) would hold the start, and with it the mode set, for ever; after
// this long the start is given up and the driver fails.
constexpr auto START_LIMIT = std::chrono::milliseconds(WIN_START_LIMIT_MS);
// A thread given up on still owns the window system's one window until it
// ends; no other window layer may start meanwhile.
std::atomic<bool> given_up_thread_alive{false};

std::mutex title_mutex;
char pending_title[128];
bool title_pending = false;

std::atomic_ref<int32_t> running_flag() { return std::atomic_ref<int32_t>(window_layer().running); }

void wake_window_thread() {
    if (host && host->wake) host->wake();
}

void reset_signal() {
    std::lock_guard guard(start_signal.mutex);
    start_signal.started = start_signal.ended = false;
    start_signal.claimed = start_signal.given_up = false;
}

void mark_ended() {
    {
        std::lock_guard guard(start_signal.mutex);
        start_signal.ended = true;
        if (start_signal.given_up) given_up_thread_alive.store(false);
    }
    start_signal.changed.notify_all();
}

bool start_given_up() {
    std::lock_guard guard(start_signal.mutex);
    return start_signal.given_up;
}

void run_thread() {
    window_layer().thread_main(&start_signal);
    mark_ended();
}

// Waits until the window is up or the thread gave up, within START_LIMIT
// unless the thread has claimed the start: from then on it waits for the
// window system no more, and only the unbounded wait is sure not to give up
// on a thread that is already using the mode's state.
bool wait_for_start() {
    std::unique_lock guard(start_signal.mutex);
    auto settled = [] { return start_signal.started || start_signal.ended; };
    if (!start_signal.changed.wait_for(guard, START_LIMIT, [&] { return settled() || start_signal.claimed; })) {
        start_signal.given_up = true;
        given_up_thread_alive.store(true);
        return false;
    }
    start_signal.changed.wait(guard, settled);
    return start_signal.started;
}

// Forces the program thread's hold on the display free, so that the window
// thread can finish its pass and see that it must stop. The hold is let go
// through the driver that took it: a driver without a window thread never
// took the display lock, and must not release it.
void release_program_hold() {
    GfxState *state = gfx_state();
    if (!state || !(state->flags & GS_LOCKED)) return;
    state->lock_count = 0;
    state->flags &= ~GS_LOCKED;
    if (state->driver && state->driver->unlock) state->driver->unlock();
}

}  // namespace

bool win_claim_start() {
    {
        std::lock_guard guard(start_signal.mutex);
        if (start_signal.given_up) return false;
        start_signal.claimed = true;
    }
    start_signal.changed.notify_all();
    return true;
}

bool win_signal_started(WindowStartSignal *started) {
    {
        std::lock_guard guard(started->mutex);
        if (started->given_up) return false;
        started->started = true;
    }
    started->changed.notify_all();
    return true;
}

bool win_running() { return running_flag().load() == 1; }

int win_surface_height() {
    GfxState *state = gfx_state();
    return state ? state->height * state->scanline_repeat : 0;
}

int win_init(const WindowHost &window_host, const char *title, int width, int height, int depth, int refresh_rate,
             int flags) {
    if (given_up_thread_alive.load()) return -1;
    WindowLayer &layer = window_layer();
    WindowMouse &mouse = window_mouse();
    mouse = WindowMouse{};
    mouse.cursor_visible = 1;
    mouse.last_x = NO_LAST_POSITION;
    layer.clip_enabled = 0;
    std::snprintf(layer.class_name, sizeof layer.class_name, "vqgfxclass_%s", title ? title : "");
    layer.title = title;
    layer.flags = flags;
    layer.width = width;
    layer.height = height;
    layer.depth = depth;
    layer.refresh_rate = refresh_rate;
    host = &window_host;
    win_set_platform(window_host.platform ? &window_host.platform() : nullptr);
    if (window_host.reset_messages) window_host.reset_messages();
    running_flag().store(1);

    if (flags & SF_OPENGL) return 0;  // the OpenGL back end works on the program's thread
    if (window_host.prepare_threads && !window_host.prepare_threads()) return -1;
    reset_signal();
    window_thread = std::thread(run_thread);
    if (!wait_for_start()) {
        // win_exit joins an ended thread; one given up on is left to end
        // when its window system answers.
        if (start_given_up()) window_thread.detach();
        return -1;
    }
    win_window_up();
    // SF_BOOST_PRIORITY is applied by the window thread itself on each
    // activation: on Linux a thread can set only its own priority.
    return 0;
}

void win_window_up() {
    // A close held for a lost display ends with the new window.
    win_lock();
    keybuffer_release_close();
    win_unlock();
}

void win_exit() {
    WindowLayer &layer = window_layer();
    if (running_flag().load() == 0) return;
    running_flag().store(0);
    wake_window_thread();
    release_program_hold();
    if (window_thread.joinable()) window_thread.join();
    // A thread given up on may still be making its window: it undoes it
    // itself (see win_claim_start).
    if (layer.window_exit && !start_given_up()) layer.window_exit();
    if (layer.clip_enabled) {
        win_platform().release_cursor();
        layer.clip_enabled = 0;
    }
    win_set_platform(nullptr);
    host = nullptr;
}

void win_lock() { display_lock.lock(); }
// A rest of the window thread ends with the program's drawing: whatever it
// drew is shown as soon as it lets go of the display.
void win_unlock() {
    display_lock.unlock();
    wake_window_thread();
}

void win_set_palette(int index, int red, int green, int blue) {
    WindowLayer &layer = window_layer();
    if (index < 0 || index > 255) return;
    layer.palette_entries[index][0] = static_cast<uint8_t>(red);
    layer.palette_entries[index][1] = static_cast<uint8_t>(green);
    layer.palette_entries[index][2] = static_cast<uint8_t>(blue);
    layer.palette_entries[index][3] = PALETTE_ENTRY_NO_COLLAPSE;
    layer.palette_changed = 1;
    wake_window_thread();
}

void win_wait_vsync() {
    GfxState *state = gfx_state();
    int rate = state ? state->refresh_rate : 0;
    host_clock().sleep_ms(rate > 0 ? 1000 / rate : 16);
}

void win_set_title(const char *text) {
    std::lock_guard guard(title_mutex);
    std::snprintf(pending_title, sizeof pending_title, "%s", text ? text : "");
    title_pending = true;
    wake_window_thread();
}

// Applied on the window thread: a window system's connection may belong to
// the thread that opened it.
void win_apply_pending_title() {
    std::lock_guard guard(title_mutex);
    if (!title_pending) return;
    title_pending = false;
    if (host && host->apply_title) host->apply_title(pending_title);
}

int win_set_pos(int x, int y) {
    if ((window_layer().flags & SF_FULL_SCREEN) || !host || !host->move_window) return 0;
    return host->move_window(x, y);
}

}  // namespace vq

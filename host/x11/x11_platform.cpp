#include "host/x11/x11_platform.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "host/x11/x11_keyboard.h"

namespace vq {

namespace {

X11Window host_window;
X11InputState host_input;

using Clock = std::chrono::steady_clock;

struct Timer {
    int id = 0;
    int period_ms = 0;
    void (*tick)() = nullptr;
    Clock::time_point due{};
};
constexpr int MAX_TIMERS = 4;
Timer timers[MAX_TIMERS];

// Messages posted to the window. The window thread posts while handling a
// message; the program thread posts (a cursor change) while it holds the
// display lock; the mutex keeps the queue whole either way.
std::mutex posted_mutex;
std::deque<WindowMessage> posted;

void keyboard_state(uint8_t state[256]) {
    for (int i = 0; i < 256; ++i) state[i] = host_input.key_state[i];
}

// The character comes with the key event being translated, as the layout
// and the held modifiers made it.
int key_character(int, int, const uint8_t *) { return host_input.current_char; }

// While the message of a pointer event is handled, the pointer is where
// that event found it, so that the motion of a move is measured between the
// moves themselves and not against where the pointer has got to since.
void cursor_position(int32_t *x, int32_t *y) {
    if (host_input.pointer_event) {
        *x = host_input.pointer_root_x;
        *y = host_input.pointer_root_y;
        return;
    }
    x11_pointer_on_screen(host_window, x, y);
}

void picture_origin(int32_t *x, int32_t *y) {
    *x = *y = 0;
    if (!host_window.display || host_window.lost) return;
    ::Window child = 0;
    int rx = 0, ry = 0;
    XTranslateCoordinates(host_window.display, host_window.window, DefaultRootWindow(host_window.display),
                          host_window.offset_x, host_window.offset_y, &rx, &ry, &child);
    *x = rx;
    *y = ry;
}

ScreenRect client_rect() {
    int32_t x = 0, y = 0;
    picture_origin(&x, &y);
    return {x, y, x + host_window.width, y + host_window.height};
}

void client_to_screen(int32_t *x, int32_t *y) {
    int32_t ox = 0, oy = 0;
    picture_origin(&ox, &oy);
    *x += ox;
    *y += oy;
}

void move_cursor(int32_t x, int32_t y) {
    if (!host_window.display || host_window.lost) return;
    XWarpPointer(host_window.display, None, DefaultRootWindow(host_window.display), 0, 0, 0, 0, x, y);
    XFlush(host_window.display);
}

void set_cursor_shape(PointerShape shape) { x11_show_cursor(host_window, shape == PointerShape::arrow); }
void confine_cursor() { x11_confine_pointer(host_window, true); }
void release_cursor() { x11_confine_pointer(host_window, false); }
void track_leave() { host_input.leave_requested = true; }

void start_timer(int id, int period_ms, void (*tick)()) {
    Timer *slot = nullptr;
    for (Timer &t : timers) {
        if (t.tick && t.id == id) slot = &t;
    }
    for (Timer &t : timers) {
        if (!slot && !t.tick) slot = &t;
    }
    if (!slot) return;
    *slot = Timer{id, period_ms, tick, Clock::now() + std::chrono::milliseconds(period_ms)};
}

void stop_timer(int id) {
    for (Timer &t : timers) {
        if (t.tick && t.id == id) t = Timer{};
    }
}

void post_message(uint32_t message, uint32_t wparam, int32_t lparam) {
    {
        std::lock_guard guard(posted_mutex);
        posted.push_back({message, wparam, lparam});
    }
    x11_wake();
}

// Only the window thread calls this, on itself.
void set_thread_priority(ThreadPriority priority) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)),
                priority == ThreadPriority::above_normal ? -5 : 0);
}

const WindowPlatform platform_record = [] {
    WindowPlatform p{};
    p.keyboard_state = keyboard_state;
    p.key_character = key_character;
    p.cursor_position = cursor_position;
    p.client_rect = client_rect;
    p.client_to_screen = client_to_screen;
    p.move_cursor = move_cursor;
    p.set_cursor_shape = set_cursor_shape;
    p.confine_cursor = confine_cursor;
    p.release_cursor = release_cursor;
    p.track_leave = track_leave;
    p.start_timer = start_timer;
    p.stop_timer = stop_timer;
    p.post_message = post_message;
    p.set_thread_priority = set_thread_priority;
    return p;
}();

bool take_posted(WindowMessage &m) {
    std::lock_guard guard(posted_mutex);
    if (posted.empty()) return false;
    m = posted.front();
    posted.pop_front();
    return true;
}

void deliver(WindowProcedure procedure, const WindowMessage &m) {
    procedure(host_window.window, m.message, m.wparam, m.lparam);
}

// True when there was any.
bool deliver_posted(WindowProcedure procedure) {
    WindowMessage m{};
    bool any = false;
    while (take_posted(m)) {
        deliver(procedure, m);
        any = true;
    }
    return any;
}

// True when any timer ticked.
bool tick_due_timers() {
    Clock::time_point now = Clock::now();
    bool any = false;
    for (Timer &t : timers) {
        if (!t.tick || now < t.due) continue;
        t.due = now + std::chrono::milliseconds(t.period_ms);
        t.tick();
        any = true;
    }
    return any;
}

bool any_timer_runs() {
    for (const Timer &t : timers) {
        if (t.tick) return true;
    }
    return false;
}

// A resting window thread waits on this counter as well as on its
// connection; x11_wake() raises it. Made once, kept for the process.
int wake_counter() {
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}
std::atomic<bool> resting{false};
// The resting thread lets go of the display after beginning its rest; that
// is no reason to end it.
std::atomic<std::thread::id> rester{};

}  // namespace

X11Window &x11_host_window() { return host_window; }
X11InputState &x11_host_input() { return host_input; }
const WindowPlatform &x11_window_platform() { return platform_record; }

bool x11_pump_messages(WindowProcedure procedure) {
    bool any = deliver_posted(procedure);
    any = tick_due_timers() || any;
    any = deliver_posted(procedure) || any;
    if (!host_window.display || host_window.lost) return any;
    // Events a round trip took in while reading its reply wait in Xlib's
    // queue, which no wait on the connection sees. Every request is flushed
    // where it is made, so a quiet pump has nothing to send either.
    const bool quiet = host_window.quiet_since_pump && XEventsQueued(host_window.display, QueuedAlready) == 0;
    host_window.quiet_since_pump = false;
    if (quiet) return any;
    while (XPending(host_window.display) && !host_window.lost) {
        any = true;
        XEvent event;
        x11_next_event(host_window.display, event);
        WindowMessage out[X11_MAX_MESSAGES];
        int n = x11_translate_event(host_window, host_input, event, out);
        for (int i = 0; i < n; ++i) deliver(procedure, out[i]);
        host_input.pointer_event = false;
        deliver_posted(procedure);
    }
    return any;
}

void x11_pause_watching(int ms) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    // Watching for an answer that is sure to come would only wake the
    // thread twice in one pause; the pump reads it.
    if (!host_window.display || host_window.lost || host_window.answer_due) {
        host_window.quiet_since_pump = false;
        std::this_thread::sleep_until(end);
        return;
    }
    pollfd connection{ConnectionNumber(host_window.display), POLLIN, 0};
    const int ready = poll(&connection, 1, ms);
    // Data, a broken connection or an interrupted wait: the pump reads.
    host_window.quiet_since_pump = ready == 0;
    // The pause keeps its length, so that passes keep their pace.
    if (ready != 0) std::this_thread::sleep_until(end);
}

bool x11_begin_rest() {
    if (any_timer_runs() || wake_counter() < 0) return false;
    {
        std::lock_guard guard(posted_mutex);
        if (!posted.empty()) return false;
    }
    rester.store(std::this_thread::get_id());
    resting.store(true);
    return true;
}

void x11_rest(int max_ms) {
    pollfd watched[2] = {{wake_counter(), POLLIN, 0}, {-1, POLLIN, 0}};
    if (host_window.display && !host_window.lost) watched[1].fd = ConnectionNumber(host_window.display);
    const int ready = poll(watched, 2, max_ms);
    resting.store(false);
    uint64_t wakes = 0;
    (void)!read(wake_counter(), &wakes, sizeof wakes);
    // Woken, or the time ran out, with nothing from the server.
    host_window.quiet_since_pump = ready >= 0 && watched[1].revents == 0;
}

void x11_wake() {
    if (!resting.load(std::memory_order_relaxed) || rester.load() == std::this_thread::get_id()) return;
    if (!resting.exchange(false)) return;
    const uint64_t one = 1;
    (void)!write(wake_counter(), &one, sizeof one);
}

void x11_reset_messages() {
    {
        std::lock_guard guard(posted_mutex);
        posted.clear();
    }
    for (Timer &t : timers) t = Timer{};
    host_input = X11InputState{};
}

namespace {

// Null when there is no server to ask.
const char *server_keymap() {
    if (!host_window.display || host_window.lost) return nullptr;
    if (!host_input.server_keys_known) {
        XQueryKeymap(host_window.display, host_input.server_keys);
        host_input.server_keys_known = true;
    }
    return host_input.server_keys;
}

}  // namespace

void x11_query_keyboard(uint8_t state[256]) {
    const char *keymap = server_keymap();
    if (!keymap) {
        for (int i = 0; i < 256; ++i) state[i] = 0;
        return;
    }
    x11_keyboard_state(host_window.display, keymap, state);
}

void x11_query_key_device(uint8_t state[256]) {
    const char *keymap = server_keymap();
    if (!keymap) {
        for (int i = 0; i < 256; ++i) state[i] = 0;
        return;
    }
    x11_key_device_state(keymap, state);
}

}  // namespace vq

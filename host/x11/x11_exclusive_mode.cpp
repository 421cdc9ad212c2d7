#include "host/x11/x11_exclusive_mode.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

#include <pthread.h>
#include <unistd.h>

#include "host/x11/x11_randr.h"

namespace vq {

namespace {

void mark_lost(Display *, void *lost) { *static_cast<bool *>(lost) = true; }

bool usable(const X11DisplayMode &m) { return m.display && !m.lost; }

// A configuration fresh from the server: a set is refused when it was
// chosen from a configuration older than the screen's last change.
struct ScreenInfo {
    XRRScreenConfiguration *info = nullptr;
    explicit ScreenInfo(const X11DisplayMode &m)
        : info(usable(m) ? x11_randr().get_screen_info(m.display, m.root) : nullptr) {}
    ~ScreenInfo() {
        if (info) x11_randr().free_screen_info(info);
    }
    ScreenInfo(const ScreenInfo &) = delete;
    ScreenInfo &operator=(const ScreenInfo &) = delete;
};

int size_index(const ScreenInfo &s, int width, int height) {
    int n = 0;
    XRRScreenSize *sizes = x11_randr().config_sizes(s.info, &n);
    for (int i = 0; sizes && i < n; ++i) {
        if (sizes[i].width == width && sizes[i].height == height) return i;
    }
    return -1;
}

bool offers_rate(const ScreenInfo &s, int index, int rate) {
    int n = 0;
    short *rates = x11_randr().config_rates(s.info, index, &n);
    for (int i = 0; rates && i < n; ++i) {
        if (rates[i] == rate) return true;
    }
    return false;
}

bool set_size(X11DisplayMode &m, int width, int height, Rotation rotation, int rate) {
    const X11RandR &r = x11_randr();
    ScreenInfo s(m);
    if (!s.info) return false;
    int index = size_index(s, width, height);
    if (index < 0) return false;
    if (rate != 0 && !offers_rate(s, index, rate)) return false;
    // The configuration carries the timestamp it was read at; the request
    // itself is made now.
    Status status = r.set_screen_config_and_rate(m.display, s.info, m.root, index, rotation,
                                                 static_cast<short>(rate), CurrentTime);
    if (status != RRSetConfigSuccess) return false;
    m.width = width;
    m.height = height;
    XSync(m.display, False);
    return !m.lost;
}

// The server outlives a broken connection; its mode stays ours until put
// back through another one.
void restore_on_new_connection(const X11DisplayMode &m) {
    X11DisplayMode fresh;
    fresh.display = XOpenDisplay(nullptr);
    if (!fresh.display) return;
    XSetIOErrorExitHandler(fresh.display, mark_lost, &fresh.lost);
    fresh.root = DefaultRootWindow(fresh.display);
    set_size(fresh, m.desktop_width, m.desktop_height, m.desktop_rotation, m.desktop_rate);
    if (!fresh.lost) XCloseDisplay(fresh.display);
}

struct ScreenSize {
    int width = 0, height = 0;
};

ScreenSize current_size(const X11DisplayMode &m) {
    ScreenInfo s(m);
    if (!s.info) return {};
    int n = 0;
    Rotation rotation = 0;
    XRRScreenSize *sizes = x11_randr().config_sizes(s.info, &n);
    SizeID current = x11_randr().current_configuration(s.info, &rotation);
    if (!sizes || current >= n) return {};
    return {sizes[current].width, sizes[current].height};
}

// ---- signals held while a mode of ours is set ----------------------------

constexpr int HELD_SIGNALS[] = {SIGTERM, SIGINT};
std::atomic<int> held_signal{0};
struct sigaction previous_actions[2];
std::mutex hold_mutex;
bool holding = false;

void put_back_handlers() {
    for (size_t i = 0; i < std::size(HELD_SIGNALS); ++i) sigaction(HELD_SIGNALS[i], &previous_actions[i], nullptr);
}

void note_signal(int signal_number) {
    int none = 0;
    if (held_signal.compare_exchange_strong(none, signal_number)) return;
    // Asked twice: the owner of the mode is not getting to it; end now.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

}  // namespace

int x11_mode_open(X11DisplayMode &m) {
    m = X11DisplayMode{};
    const X11RandR &r = x11_randr();
    if (!r.loaded) return -1;
    m.display = XOpenDisplay(nullptr);
    if (!m.display) return -1;
    XSetIOErrorExitHandler(m.display, mark_lost, &m.lost);
    m.root = DefaultRootWindow(m.display);
    int error_base = 0;
    if (!r.query_extension(m.display, &m.event_base, &error_base)) {
        x11_mode_close(m);
        return -1;
    }
    {
        ScreenInfo s(m);
        if (!s.info) {
            x11_mode_close(m);
            return -1;
        }
        int n = 0;
        XRRScreenSize *sizes = r.config_sizes(s.info, &n);
        SizeID current = r.current_configuration(s.info, &m.desktop_rotation);
        if (!sizes || current >= n) {
            x11_mode_close(m);
            return -1;
        }
        m.desktop_width = m.width = sizes[current].width;
        m.desktop_height = m.height = sizes[current].height;
        m.desktop_rate = r.current_rate(s.info);
    }
    r.select_input(m.display, m.root, RRScreenChangeNotifyMask);
    XSync(m.display, False);
    return m.lost ? (x11_mode_close(m), -1) : 0;
}

void x11_mode_close(X11DisplayMode &m) {
    if (!m.display) return;
    x11_mode_restore(m);
    // A broken connection is left as it is: closing it would write to it.
    if (!m.lost) XCloseDisplay(m.display);
    m = X11DisplayMode{};
}

bool x11_mode_set(X11DisplayMode &m, int width, int height, int rate) {
    if (!usable(m)) return false;
    // Held from before the change: a signal while it happens must find
    // the desktop's mode restored too.
    x11_mode_hold_signals(true);
    if (set_size(m, width, height, m.desktop_rotation, rate)) {
        m.changed = true;
        return true;
    }
    if (!m.changed) x11_mode_hold_signals(false);
    return false;
}

void x11_mode_restore(X11DisplayMode &m) {
    if (!m.changed) return;
    m.changed = false;
    if (usable(m)) set_size(m, m.desktop_width, m.desktop_height, m.desktop_rotation, m.desktop_rate);
    else restore_on_new_connection(m);
    x11_mode_hold_signals(false);
}

int x11_mode_rate(X11DisplayMode &m) {
    ScreenInfo s(m);
    int rate = s.info ? x11_randr().current_rate(s.info) : 0;
    return rate > 0 ? rate : 0;
}

void x11_mode_watch_window(X11DisplayMode &m, ::Window window) {
    if (!usable(m)) return;
    m.watched = window;
    XSelectInput(m.display, window, StructureNotifyMask);
    ::Window child = 0;
    XTranslateCoordinates(m.display, window, m.root, 0, 0, &m.watched_x, &m.watched_y, &child);
}

X11ModeNews x11_mode_news(X11DisplayMode &m) {
    X11ModeNews news;
    if (!usable(m)) return news;
    bool notified = false;
    while (XPending(m.display) && !m.lost) {
        XEvent event;
        XNextEvent(m.display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == m.watched) news.window_gone = true;
        // Without a window manager the window's parent is the root, so its
        // place is the one the notice gives.
        if (event.type == ConfigureNotify && event.xconfigure.window == m.watched) {
            m.watched_x = event.xconfigure.x;
            m.watched_y = event.xconfigure.y;
        }
        if (event.type != m.event_base + RRScreenChangeNotify) continue;
        x11_randr().update_configuration(&event);
        notified = true;
    }
    // One change of ours is told in several notifications, some with sizes
    // it passes through; only the size it ends on tells whose it was.
    if (!notified) return news;
    ScreenSize now = current_size(m);
    if (now.width == 0 || (now.width == m.width && now.height == m.height)) return news;
    m.width = now.width;
    m.height = now.height;
    news.mode_changed_by_other = true;
    return news;
}

void x11_mode_hold_signals(bool hold) {
    int deliver = 0;
    {
        std::lock_guard guard(hold_mutex);
        if (hold == holding) return;
        holding = hold;
        if (hold) {
            held_signal.store(0);
            struct sigaction action {};
            action.sa_handler = note_signal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            for (size_t i = 0; i < std::size(HELD_SIGNALS); ++i) {
                sigaction(HELD_SIGNALS[i], &action, &previous_actions[i]);
            }
        } else {
            put_back_handlers();
            deliver = held_signal.exchange(0);
        }
    }
    // To the process, not this thread: the thread that owns the connection
    // keeps these signals blocked, so a handler that ends the program runs
    // on a thread that may join it.
    if (deliver) kill(getpid(), deliver);
}

int x11_mode_held_signal() { return held_signal.load(); }

void x11_mode_block_signals_here() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : HELD_SIGNALS) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace vq

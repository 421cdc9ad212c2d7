#include "host/x11/x11_display_mode.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include "host/x11/x11_open.h"
#include "host/x11/x11_randr.h"
#include "host/x11/x11_window.h"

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
    fresh.display = XOpenDisplay(m.display_name);
    if (!fresh.display) return;
    XSetIOErrorExitHandler(fresh.display, mark_lost, &fresh.lost);
    fresh.root = DefaultRootWindow(fresh.display);
    set_size(fresh, m.desktop_width, m.desktop_height, m.desktop_rotation, m.desktop_rate);
    if (fresh.lost) x11_abandon_display(fresh.display);
    else XCloseDisplay(fresh.display);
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

// ---- the desktop's mode back when the process is told to end -------------
//
// While a mode of ours is set, SIGTERM and SIGINT only wake a guard thread:
// no X call may run in a signal handler. The guard puts the desktop's mode
// back over a connection of its own, gives the signals their earlier
// handlers and sends the signal on to the process. It does not depend on
// any other thread making progress, so a program asleep, or one whose
// driver has no thread, ends with the desktop's mode too.

constexpr int HELD_SIGNALS[] = {SIGTERM, SIGINT};
constexpr char GUARD_QUIT = 0;

struct Guard {
    std::mutex mutex;  // the handlers' exchange and the thread's start and end
    bool holding = false;
    struct sigaction previous[std::size(HELD_SIGNALS)];
    std::atomic<int> wake_fd{-1};  // the write end, as the handler sees it
    int pipe_fds[2] = {-1, -1};
    std::thread thread;
    X11DisplayMode desktop;  // what to put back: the desktop and its server
};
Guard guard;
std::atomic<int> held_signal{0};

void put_back_handlers() {
    for (size_t i = 0; i < std::size(HELD_SIGNALS); ++i) sigaction(HELD_SIGNALS[i], &guard.previous[i], nullptr);
}

// Safe in a handler: an atomic exchange and a write.
void note_signal(int signal_number) {
    int none = 0;
    if (held_signal.compare_exchange_strong(none, signal_number)) {
        char byte = static_cast<char>(signal_number);
        int fd = guard.wake_fd.load();
        if (fd >= 0) (void)!write(fd, &byte, 1);
        return;
    }
    // Asked twice: the desktop's mode is not coming back; end now.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

// Gives the signals back their handlers; a signal noted meanwhile goes to
// the process, whose handlers now see it.
void release_signals() {
    int deliver = 0;
    {
        std::lock_guard lock(guard.mutex);
        if (!guard.holding) return;
        guard.holding = false;
        put_back_handlers();
        deliver = held_signal.exchange(0);
    }
    if (deliver) kill(getpid(), deliver);
}

void guard_main(int read_fd) {
    char byte = GUARD_QUIT;
    while (read(read_fd, &byte, 1) < 0 && errno == EINTR) {
    }
    if (byte == GUARD_QUIT) return;
    restore_on_new_connection(guard.desktop);
    release_signals();
}

bool guard_start(const X11DisplayMode &m) {
    std::lock_guard lock(guard.mutex);
    if (guard.holding) return true;
    // A guard that already sent its signal on has ended or is ending.
    if (guard.thread.joinable()) guard.thread.join();
    if (pipe2(guard.pipe_fds, O_CLOEXEC) != 0) return false;
    guard.desktop = m;
    held_signal.store(0);
    {
        // Started with every signal blocked, so none is ever handled there.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &before);
        guard.thread = std::thread(guard_main, guard.pipe_fds[0]);
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    guard.wake_fd.store(guard.pipe_fds[1]);
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(HELD_SIGNALS); ++i) sigaction(HELD_SIGNALS[i], &action, &guard.previous[i]);
    guard.holding = true;
    return true;
}

// After the desktop's mode is back. A signal the guard took first is
// handled by it to the end before this returns.
void guard_stop() {
    {
        std::lock_guard lock(guard.mutex);
        if (!guard.thread.joinable()) return;
        char byte = GUARD_QUIT;
        (void)!write(guard.pipe_fds[1], &byte, 1);
    }
    guard.thread.join();
    release_signals();
    std::lock_guard lock(guard.mutex);
    guard.wake_fd.store(-1);
    for (int &fd : guard.pipe_fds) {
        close(fd);
        fd = -1;
    }
}

}  // namespace

int x11_mode_open(X11DisplayMode &m) {
    m = X11DisplayMode{};
    const X11RandR &r = x11_randr();
    if (!r.loaded) return -1;
    m.display = x11_open_display();
    if (!m.display) return -1;
    XSetIOErrorExitHandler(m.display, mark_lost, &m.lost);
    m.root = DefaultRootWindow(m.display);
    std::snprintf(m.display_name, sizeof m.display_name, "%s", DisplayString(m.display));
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
    if (m.lost) x11_abandon_display(m.display);
    else XCloseDisplay(m.display);
    m = X11DisplayMode{};
}

bool x11_mode_set(X11DisplayMode &m, int width, int height, int rate) {
    if (!usable(m)) return false;
    // Guarded from before the change: a signal while it happens must find
    // the desktop's mode restored too.
    if (!m.changed && !guard_start(m)) return false;
    if (set_size(m, width, height, m.desktop_rotation, rate)) {
        m.changed = true;
        return true;
    }
    if (!m.changed) guard_stop();
    return false;
}

void x11_mode_restore(X11DisplayMode &m) {
    if (!m.changed) return;
    m.changed = false;
    if (usable(m)) set_size(m, m.desktop_width, m.desktop_height, m.desktop_rotation, m.desktop_rate);
    else restore_on_new_connection(m);
    guard_stop();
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

void x11_mode_block_signals_here() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : HELD_SIGNALS) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace vq

// The open runs on a helper thread that the caller waits for with a time
// limit. A helper that outlives its limit is left to finish on its own: it
// closes the connection it got, too late for anyone, and lets opens through
// again. The PendingOpen is shared, so whichever side ends last frees it.
#include "host/x11/x11_open.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "host/x11/x11_broken_pipe.h"

namespace vq {

namespace {

struct PendingOpen {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool given_up = false;
    Display *display = nullptr;
};

std::atomic<bool> open_hanging{false};
// The open this helper thread is making, for the IO error handler.
thread_local PendingOpen *open_here = nullptr;

// The helper's last word on its open. A connection that comes too late is
// closed here; the caller's open has failed already.
void finish_open(PendingOpen &pending, Display *display) {
    std::unique_lock guard(pending.mutex);
    if (pending.given_up) {
        guard.unlock();
        if (display) XCloseDisplay(display);
        open_hanging.store(false);
        return;
    }
    pending.display = display;
    pending.done = true;
    pending.finished.notify_all();
}

void open_on_helper(const std::shared_ptr<PendingOpen> &pending) {
    x11_hold_broken_pipe_here();
    open_here = pending.get();
    Display *display = XOpenDisplay(nullptr);
    open_here = nullptr;
    finish_open(*pending, display);
}

}  // namespace

void x11_open_io_error() {
    PendingOpen *pending = open_here;
    if (!pending) return;
    open_here = nullptr;
    finish_open(*pending, nullptr);
    // Returning would hand the half-made connection to Xlib's exit handler,
    // which ends the process; the thread owns nothing else, so it stays here.
    for (;;) pause();
}

Display *x11_open_display() {
    if (open_hanging.load()) return nullptr;
    auto pending = std::make_shared<PendingOpen>();
    std::thread(open_on_helper, pending).detach();
    std::unique_lock guard(pending->mutex);
    if (pending->finished.wait_for(guard, std::chrono::milliseconds(X11_OPEN_LIMIT_MS),
                                   [&] { return pending->done; }))
        return pending->display;
    // Set under the lock, so the helper sees both or neither and clears the
    // mark only after it was set.
    pending->given_up = true;
    open_hanging.store(true);
    return nullptr;
}

}  // namespace vq

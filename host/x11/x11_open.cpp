// The open runs on a helper thread that the caller waits for with a time
// limit. A helper that outlives its limit is left to finish on its own: it
// closes the connection it got, too late for anyone, and lets opens through
// again.
#include "host/x11/x11_open.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

void open_on_helper(const std::shared_ptr<PendingOpen> &pending) {
    Display *display = XOpenDisplay(nullptr);
    std::unique_lock guard(pending->mutex);
    if (pending->given_up) {
        guard.unlock();
        if (display) XCloseDisplay(display);
        open_hanging.store(false);
        return;
    }
    pending->display = display;
    pending->done = true;
    pending->finished.notify_all();
}

}  // namespace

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

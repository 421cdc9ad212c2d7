/*
 * Blocks SIGPIPE per thread. The shield blocks it for its own lifetime and, on leaving, takes away
 * one raised meanwhile before the earlier mask returns.
 */
#include "host/x11/x11_broken_pipe.h"

#include <pthread.h>
#include <time.h>

namespace vq {

namespace {

sigset_t broken_pipe_only() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

bool broken_pipe_pending() {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

void x11_hold_broken_pipe_here() {
    const sigset_t set = broken_pipe_only();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

X11BrokenPipeShield::X11BrokenPipeShield() {
    const sigset_t set = broken_pipe_only();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
    // Set only when the signal was unblocked before and none was pending.
    takes_ = sigismember(&previous_, SIGPIPE) != 1 && !broken_pipe_pending();
}

X11BrokenPipeShield::~X11BrokenPipeShield() {
    if (takes_ && broken_pipe_pending()) {
        const sigset_t set = broken_pipe_only();
        const timespec now{};
        // A zero timeout takes the pending signal off without blocking.
        sigtimedwait(&set, nullptr, &now);
    }
    // Unblocking before the signal is taken would deliver it.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace vq

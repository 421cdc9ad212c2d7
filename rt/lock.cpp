// The runtime lock: a semaphore with count 1 and maximum 1. It is the one
// synchronisation object the runtime offers; the event queue uses it between
// the window thread and the program's thread.
//
// A release beyond the maximum is refused (the count stays 1) rather than
// being undefined, so a stray release can never let two holders in.
#include <condition_variable>
#include <mutex>
#include <new>

#include "vq/vq.h"

// The C API's opaque lock type, so it stays in the global namespace.
struct RtLock {
    std::mutex mutex;
    std::condition_variable released;
    bool available = true;
};

namespace vq {

extern "C" RtLock *rt_lock_create(void) { return new (std::nothrow) RtLock; }

extern "C" void rt_lock_destroy(RtLock *lock) { delete lock; }

extern "C" void rt_lock_acquire(RtLock *lock) {
    if (!lock) return;
    std::unique_lock guard(lock->mutex);
    lock->released.wait(guard, [lock] { return lock->available; });
    lock->available = false;
}

extern "C" void rt_lock_release(RtLock *lock) {
    if (!lock) return;
    {
        std::lock_guard guard(lock->mutex);
        lock->available = true;
    }
    lock->released.notify_one();
}

}  // namespace vq

#include "rt/bell.h"

#include <atomic>

#include "host/term/bell.h"

namespace vq {

namespace {

// Set and cleared by the window thread's driver while the program's thread
// may be printing a bell, hence atomic.
std::atomic<void (*)()> window_bell{nullptr};

}  // namespace

void beep() {
    if (auto bell = window_bell.load()) {
        bell();
        return;
    }
    host_terminal_bell();
}

void beep_set_window_bell(void (*bell)()) { window_bell.store(bell); }

}  // namespace vq

// A write to an X connection whose server has gone breaks the pipe, and the
// signal a broken pipe raises ends the process unless it is held off: the
// connection's writes cannot be told not to raise it. Held off, the write
// fails instead, and the connection is found broken like any other lost
// display. A server that ends between the check that a write is possible
// and the write itself is enough, so any thread that writes may meet it.
#pragma once

#include <signal.h>

namespace vq {

// For a thread of the library's own, for its whole life: a broken pipe its
// writes raise stays pending on it, never delivered.
void x11_hold_broken_pipe_here();

// For the program's thread, around the X calls made on it: a broken pipe
// raised meanwhile is taken away before the thread's own mask comes back.
// One pending from before, or a mask that already held the signal, is the
// program's business and is left alone.
class X11BrokenPipeShield {
public:
    X11BrokenPipeShield();
    ~X11BrokenPipeShield();
    X11BrokenPipeShield(const X11BrokenPipeShield &) = delete;
    X11BrokenPipeShield &operator=(const X11BrokenPipeShield &) = delete;

private:
    sigset_t previous_;
    bool takes_ = false;
};

}  // namespace vq

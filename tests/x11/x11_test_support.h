// Waiting helpers shared by the driver tests: the next key code, a
// condition polled until it holds, and the program's top-level window as
// the server sees it.
#pragma once

#include <chrono>
#include <thread>

#include <X11/Xlib.h>

#include "vq/state.h"

using namespace std::chrono_literals;

// The next key code, or 0 when none comes within the time.
inline int next_key(std::chrono::milliseconds within = 1500ms) {
    auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        if (gfx_key_waiting()) return gfx_key_wait();
        std::this_thread::sleep_for(5ms);
    }
    return 0;
}

// Polls until the condition holds, for at most the time given.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds within = 3000ms) {
    auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

struct TopWindow {
    Window id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool override_redirect = false;
};

// The program's window, made anew by a toggle or a rebuild, so it is looked
// up each time: the private server has no window manager, so it is the
// topmost viewable top-level window (a test's own windows stay below it).
inline bool top_window(Display *display, TopWindow *out) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n)) return false;
    bool found = false;
    // Children come bottom to top.
    for (unsigned i = n; i-- > 0 && !found;) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
            *out = {children[i], attributes.x, attributes.y, attributes.width, attributes.height,
                    attributes.override_redirect != 0};
            found = true;
        }
    }
    if (children) XFree(children);
    return found;
}

/*
 * Waits for the next frame of the display through the Present extension on a connection of its
 * own. Open makes that connection with the time-limited opener, checks the extension and selects
 * complete notifications on the root window. Each wait asks for a notification at the next frame
 * and reads events until one comes or the limit passes. A broken connection only sets lost, and
 * close then abandons the display rather than closing it.
 */
#include "host/x11/x11_vsync.h"

#include <chrono>
#include <mutex>

#include <X11/extensions/presenttokens.h>

#include <dlfcn.h>

#include "host/dl_symbol.h"
#include "host/x11/x11_open.h"
#include "host/x11/x11_window.h"

namespace vq {

namespace {

// The three entries used, with the signatures libXpresent exports.
struct PresentLibrary {
    bool loaded = false;
    Bool (*query_extension)(Display *, int *major_opcode, int *event_base, int *error_base) = nullptr;
    XID (*select_input)(Display *, ::Window, unsigned event_mask) = nullptr;
    void (*notify_msc)(Display *, ::Window, uint32_t serial, uint64_t target_msc, uint64_t divisor,
                       uint64_t remainder) = nullptr;
};

const PresentLibrary &present() {
    static PresentLibrary l;
    static std::once_flag once;
    std::call_once(once, [] {
        void *library = dlopen("libXpresent.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        l.loaded = dl_resolve(library, l.query_extension, "XPresentQueryExtension") &&
                   dl_resolve(library, l.select_input, "XPresentSelectInput") &&
                   dl_resolve(library, l.notify_msc, "XPresentNotifyMSC");
    });
    return l;
}

// The connection's IO error exit handler: it records the loss in the waiter's flag through the
// pointer given when it was set.
void mark_lost(Display *, void *lost) { *static_cast<bool *>(lost) = true; }

bool is_msc_notify(const X11VsyncWaiter &v, const XEvent &event) {
    return event.type == GenericEvent && event.xgeneric.extension == v.present_opcode &&
           event.xgeneric.evtype == PresentCompleteNotify;
}

}  // namespace

bool x11_vsync_open(X11VsyncWaiter &v) {
    v = X11VsyncWaiter{};
    const PresentLibrary &l = present();
    if (!l.loaded) return false;
    v.display = x11_open_display();
    if (!v.display) return false;
    XSetIOErrorExitHandler(v.display, mark_lost, &v.lost);
    v.root = DefaultRootWindow(v.display);
    int event_base = 0, error_base = 0;
    if (!l.query_extension(v.display, &v.present_opcode, &event_base, &error_base)) {
        x11_vsync_close(v);
        return false;
    }
    l.select_input(v.display, v.root, PresentCompleteNotifyMask);
    // A round trip, so a connection that broke during setup has set lost before usable is decided.
    XSync(v.display, False);
    v.usable = !v.lost;
    return v.usable;
}

void x11_vsync_close(X11VsyncWaiter &v) {
    if (v.display && v.lost) x11_abandon_display(v.display);
    else if (v.display) XCloseDisplay(v.display);
    v = X11VsyncWaiter{};
}

bool x11_vsync_wait(X11VsyncWaiter &v, int limit_ms) {
    if (!v.usable || v.lost) return false;
    // Target 0 with divisor 1: the first frame after the current one.
    present().notify_msc(v.display, v.root, ++v.serial, 0, 1, 0);
    XFlush(v.display);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!v.lost) {
        while (XPending(v.display) && !v.lost) {
            XEvent event;
            XNextEvent(v.display, &event);
            if (is_msc_notify(v, event)) return true;
        }
        // Sleeps until the connection has data or the deadline passes; false ends the wait as
        // failed.
        if (!x11_wait_readable(v.display, deadline)) break;
    }
    // A notification that comes late would answer the next wait too early.
    v.usable = false;
    return false;
}

}  // namespace vq

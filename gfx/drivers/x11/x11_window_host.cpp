// Each back end on X11 passes this record to win_init, so the steps that
// need Xlib (thread support, the message queue, the title, moving the
// window) are written once for all of them.
#include "gfx/drivers/x11/x11_window_host.h"

#include "host/x11/x11_platform.h"
#include "host/x11/x11_window.h"
#include "vq/vq.h"

namespace vq {

namespace {

// Called on the window thread: the connection is the window thread's.
void apply_title(const char *title) { x11_set_title(x11_host_window(), title); }

int move_window(int x, int y) { return x11_move_window(x11_host_window(), x, y); }

const WindowHost host_record{
    .platform = x11_window_platform,
    .prepare_threads = x11_prepare_threads,
    .reset_messages = x11_reset_messages,
    .apply_title = apply_title,
    .move_window = move_window,
    .wake = x11_wake,
};

}  // namespace

const WindowHost &x11_window_host() { return host_record; }

X11WindowStyle x11_window_style(const WindowLayer &layer) {
    return {
        .full_screen = (layer.flags & SF_FULL_SCREEN) != 0,
        .borderless = (layer.flags & SF_BORDERLESS) != 0,
        .topmost = (layer.flags & SF_TOPMOST) != 0,
    };
}

}  // namespace vq

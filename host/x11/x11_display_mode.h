// The screen's display mode through RandR, on a connection of its own: a
// mode of a given size set for a full-screen picture and the desktop's put
// back, changes made by other programs and the program's window watched.
// While a mode of ours is set the desktop's comes back however the program
// ends: its exit handlers, SIGTERM or SIGINT, or a connection that broke
// (the server outlives it).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace vq {

struct X11DisplayMode {
    Display *display = nullptr;
    ::Window root = 0;
    int event_base = 0;
    bool lost = false;              // the connection broke
    bool changed = false;           // a mode of ours is set; the desktop's is to be restored
    int desktop_width = 0, desktop_height = 0;
    Rotation desktop_rotation = 0;
    short desktop_rate = 0;
    int width = 0, height = 0;      // the screen size as last set or seen by us
    char display_name[256] = {};    // where a broken connection's mode is put back
    ::Window watched = 0;           // the program's window, another client's on this connection
    int watched_x = 0, watched_y = 0;  // its last known place on the screen
};

// What the watch saw since it was last asked.
struct X11ModeNews {
    bool mode_changed_by_other = false;  // the screen now has a size we did not set
    bool window_gone = false;            // the watched window was destroyed
};

// Opens the connection and starts watching for mode changes. 0, or -1 when
// there is no display or no RandR (library or extension).
int x11_mode_open(X11DisplayMode &m);
// Restores the desktop's mode if ours is set, then closes; a lost
// connection is abandoned, not closed. Safe to call again.
void x11_mode_close(X11DisplayMode &m);

// Sets the screen to width x height at the given refresh rate (0: the
// server's choice). Only the size can change: the server keeps its depth.
// false when the server offers no such mode or refuses it.
bool x11_mode_set(X11DisplayMode &m, int width, int height, int rate);
// Puts the desktop's mode back, if a mode of ours is set.
void x11_mode_restore(X11DisplayMode &m);
// The refresh rate of the current mode, 0 when unknown.
int x11_mode_rate(X11DisplayMode &m);

// Watches the window for its moves and its destruction, by whoever does
// them. Only this connection's own reader sees the notices, so a window
// thread that hands its window's events to a procedure cannot lose them,
// and the last place is known even once the window is gone.
void x11_mode_watch_window(X11DisplayMode &m, ::Window window);
// Takes the notifications that arrived on the connection.
X11ModeNews x11_mode_news(X11DisplayMode &m);

// Keeps SIGTERM and SIGINT off the calling thread, so that the handlers the
// program had run on a thread that may end it (one that joins the caller).
void x11_mode_block_signals_here();

}  // namespace vq

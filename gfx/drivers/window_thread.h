// The window thread of the windowed back ends and the driver operations the
// window layer implements once for all of them.
#pragma once

#include "gfx/drivers/window_layer.h"

namespace vq {

// The window system under a windowed back end: what the layer's thread
// protocol needs of it besides the procedure's services. A slot left empty
// is a step that window system does not need.
struct WindowHost {
    // The services given to the window procedure while the layer runs.
    const WindowPlatform &(*platform)();
    // Runs on the program's thread before the window thread starts; false
    // when the window system cannot be used from a second thread.
    bool (*prepare_threads)();
    // Forgets the messages and timers a previous window left.
    void (*reset_messages)();
    // Shows the title on the window; runs on the window thread.
    void (*apply_title)(const char *title);
    // Moves the window's outer top-left corner to x, y (INT32_MIN keeps that
    // coordinate) and answers where it was, (left & 0xFFFF) | (top << 16),
    // or 0 when there is no window to move.
    int (*move_window)(int x, int y);
    // Ends a rest of the window thread (a pause with nothing to do) at once,
    // so that what the program asked for is seen to; any thread, any time.
    void (*wake)();
};

// How long win_init waits for a window thread that has not claimed its
// start (win_claim_start).
inline constexpr int WIN_START_LIMIT_MS = 5000;

// Starts the back end's thread (WindowLayer hooks set by its init) on the
// given window system and waits until it signals that its window is up, or
// until it ends. 0, or -1 when the thread ended without signalling, when it
// neither signalled nor claimed the start within WIN_START_LIMIT_MS (the
// thread is then given up on), or at once while a thread given up on has not
// ended yet. The host record must outlive the layer's run.
int win_init(const WindowHost &host, const char *title, int width, int height, int depth, int refresh_rate,
             int flags);
// Called once a new window is up (by win_init, or by a back end that makes
// its window on the program's thread): a close request held since a lost
// display belonged to the old window and ends.
void win_window_up();
// Stops and joins the thread and tears the window down; repeatable.
void win_exit();

// The display lock: re-entrant for its owner; the window thread holds it for
// a whole pass, the program thread from the first level of lock_screen on.
void win_lock();
void win_unlock();

void win_set_palette(int index, int red, int green, int blue);
void win_wait_vsync();
// The title is applied by the window thread at its next pass, so the
// program thread never waits on the window thread for it.
void win_set_title(const char *text);
// 0 in full screen or without a window to move.
int win_set_pos(int x, int y);

// Called by a back end's window_init after its last wait on the window
// system and before it touches the mode's state. False when win_init has
// given up on the start: the back end then undoes its window and fails, and
// its thread ends. True outside a start (a full-screen toggle).
bool win_claim_start();
// Called by a back end's thread_main once its window is up. False when the
// start was given up on: the back end then undoes its window and ends.
bool win_signal_started(WindowStartSignal *started);
// True while the layer runs; read by the window thread without the lock.
bool win_running();

// The width x height of the surface and its dirty rows: the framebuffer
// height times the line repetition.
int win_surface_height();

// Runs on the window thread inside a pass: applies a title set since.
void win_apply_pending_title();

}  // namespace vq

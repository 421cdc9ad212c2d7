// The window thread of the windowed back ends and the driver operations the
// window layer implements once for all of them.
#pragma once

#include "gfx/drivers/window_layer.h"

namespace vq {

// Starts the back end's thread (WindowLayer hooks set by its init) and waits
// until it signals that its window is up, or until it ends. 0, or -1 when the
// thread ended without signalling.
int win_init(const char *title, int width, int height, int depth, int refresh_rate, int flags);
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
int win_set_pos(int x, int y);

// Called by a back end's thread_main once its window is up.
void win_signal_started(WindowStartSignal *started);
// True while the layer runs; read by the window thread without the lock.
bool win_running();

// The width x height of the surface and its dirty rows: the framebuffer
// height times the line repetition.
int win_surface_height();

// Runs on the window thread inside a pass: applies a title set since.
void win_apply_pending_title();

}  // namespace vq

// Driver records and the driver list that mode set-up walks in order.
#pragma once

#include "vq/state.h"

// A display driver: a name and 13 operations; an empty slot means the driver
// lacks the operation and callers skip it. Operations return 0 on success
// and -1 on failure where they return anything. The tag is declared in the
// public header, where the graphics state points at its driver, so the
// record stays a global C struct; its layout is internal.
struct GfxDriver {
    const char *name;
    int (*init)(const char *title, int width, int height, int depth, int refresh_rate, int flags);
    void (*exit)();
    void (*lock)();
    void (*unlock)();
    void (*set_palette)(int index, int red, int green, int blue);
    void (*wait_vsync)();
    int (*get_mouse)(int *x, int *y, int *wheel, int *buttons, int *clip);
    void (*set_mouse)(int x, int y, int cursor, int clip);
    void (*set_window_title)(const char *title);
    int (*set_window_pos)(int x, int y);
    int *(*fetch_modes)(int depth, int *count);
    void (*flip)();
    void (*poll_events)();
};

namespace vq {

// The Null driver: no window and no lock.
extern const GfxDriver null_driver;

// The drivers tried by mode set-up, in order; null-terminated.
extern const GfxDriver *const driver_list[];

}  // namespace vq

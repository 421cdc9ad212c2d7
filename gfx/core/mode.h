// Screen modes: the table of numbered modes and the common mode set-up.
#pragma once

#include "vq/state.h"

namespace vq {

inline constexpr int MODE_COUNT = 21;

// The row for mode 1..MODE_COUNT, or null (also for empty rows).
const ModeInfo *mode_info(int mode);

int gfx_set_mode(const ModeInfo *info, int mode_num, int depth, int pages, int refresh_rate,
                 int flags);
void gfx_exit_handler();

// The scratch buffer of the blitters, reallocated by every mode set.
inline constexpr int BLIT_SCRATCH_SIZE = 2048;
uint8_t *gfx_blit_scratch();

// The window title in use (the program's file name without extension unless
// gfx_set_window_title set one).
const char *gfx_window_title();

// What a driver's init is asked for.
struct DriverRequest {
    const char *title;
    int width;
    int height;  // display lines: height x scanline_repeat
    int depth;
    int refresh_rate;
};

// Picks and starts a driver: the Null driver for flags -1 or the name
// "null"; otherwise the passes over `list` (null-terminated), the named
// driver first when `name` is given, then with SF_FULL_SCREEN flipped.
// Returns the running driver or null when none started.
const GfxDriver *choose_driver(const GfxDriver *const *list, const char *name, const DriverRequest &request,
                               int flags);

// The driver list mode set-up walks: driver_list, unless a test has put its
// own (null-terminated) list in place; null puts driver_list back.
const GfxDriver *const *mode_driver_list();
void mode_set_driver_list(const GfxDriver *const *list);

}  // namespace vq

// Screen modes: the table of numbered modes and the common mode set-up.
#pragma once

#include "vq/state.h"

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

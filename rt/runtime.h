// Internal view of the runtime block shared by the runtime's own files.
#pragma once

#include <cstdint>

#include "rt/hooks.h"
#include "vq/vq.h"

// Context slot numbers.
inline constexpr int RT_SLOT_RUNTIME = 0;
inline constexpr int RT_SLOT_GRAPHICS = 4;
inline constexpr int RT_SLOT_COUNT = 5;

// Size of the runtime context block in slot 0; its second 32-bit field is the
// error number.
struct RtContext {
    int32_t reserved;
    int32_t error;
};

// The last value returned by rt_random.
extern double rnd_last;

// Resets the random generators to their load-time state (tests only).
void rnd_reset_for_tests();

// Console output column used by print zones; reset by mode sets and clears.
int rt_console_column();
void rt_set_console_column(int column);

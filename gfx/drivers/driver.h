// Driver records and the driver list that mode set-up walks in order.
#pragma once

#include "vq/state.h"

namespace vq {

// The Null driver: no window, lock and unlock that do nothing.
extern const GfxDriver null_driver;

// The drivers tried by mode set-up, in order; null-terminated.
extern const GfxDriver *const driver_list[];

}  // namespace vq

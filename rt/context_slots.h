// The process-wide context slots: the numbers of the slots the runtime and
// the graphics layer keep their blocks in, and the count that lets a caller
// keep a slot's address.
#pragma once

#include <cstdint>

namespace vq {

// Context slot numbers.
inline constexpr int RT_SLOT_RUNTIME = 0;
inline constexpr int RT_SLOT_GRAPHICS = 4;
inline constexpr int RT_SLOT_COUNT = 5;

// Counts the times a slot's block was allocated or moved. A caller that keeps
// a slot's address may use it without asking again while the count is as it
// was when the address was taken.
extern uint32_t rt_slot_moves;

}  // namespace vq

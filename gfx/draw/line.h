// Lines: the reversal of a dash pattern, for drawing a run from its far end.
#pragma once

#include <cstdint>

namespace vq {

// The 16 low bits of v in reverse order (bit 0 <-> bit 15 ...).
uint16_t reverse16(uint32_t v);

}  // namespace vq

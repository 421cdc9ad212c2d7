// Character-set conversion for key input: the window system hands over
// Latin-1 bytes, while key codes and the built-in fonts use code page 437.
#pragma once

#include <cstdint>

#include "host/term/cp437.h"

namespace vq {

// A character with no code page 437 form becomes '?'.
inline constexpr uint8_t CP437_UNMAPPABLE = CP437_NO_FORM;

uint8_t latin1_to_cp437(uint8_t latin1);

}  // namespace vq

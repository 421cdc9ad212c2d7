// Key codes from key events: the translation shared by the window procedure
// in graphics mode and the console's keyboard in text mode, so that a key
// gives the same code on both paths.
//
// A key code is 0 (no key), 1-255 (a code page 437 character), or
// (E << 8) | 0xFF for an extended key with extended code E.
#pragma once

#include <cstdint>

#include "host/window_platform.h"

namespace vq {

// Inside translation: the event yields no key code. Never stored.
inline constexpr int KEY_NONE = -1;

// The key code of a key event, or KEY_NONE. ch is the character byte the
// event produced with its modifiers applied (0 if none), scan the hardware
// scan code, vk the virtual key, modifiers the modifier word. The key's
// unshifted character is taken from the standard (US) layout.
int translate_key(int ch, int scan, int vk, int modifiers);

// As translate_key, with the unshifted character of the key as the platform's
// layout gives it (0 for keys without one, capitals for letters).
int translate_key_on_layout(int ch, int scan, int vk, int modifiers, int unshifted);

// The unshifted character of a virtual key on the standard (US) layout:
// capitals for letters, 0 for keys without a character.
uint32_t vk_unshifted_char(int vk);

}  // namespace vq

// Key codes from key events: the translation shared by the window procedure
// and the text console, the scan-code / virtual-key table, and the held-key
// array that the key-down query reads.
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

// One row of the scan-code table: a scan code and the one or two virtual
// keys that stand for it (vk2 0 = none).
struct ScanCodeRow {
    uint8_t scan;
    uint8_t vk;
    uint8_t vk2;
};
inline constexpr int SCANCODE_ROWS = 86;
// SCANCODE_ROWS rows in ascending scan-code order, then a row of zeros.
extern const ScanCodeRow scancode_table[SCANCODE_ROWS + 1];

// The scan code of the first row whose virtual key or second virtual key is
// vk, or 0 when none is (vk 0 included: it names no key).
int scancode_from_vk(int vk);

// The held-key array (128 entries by scan code) from a 256-entry keyboard
// state indexed by virtual key, bit 7 = held: entry scan of every table row
// becomes 1 when its virtual key or its second one is held, else 0.
void key_down_from_keyboard_state(uint8_t key_down[128], const uint8_t state[256]);

// The held-key array from a 256-entry device state indexed by scan code,
// with the extended keys at scan + 128: an extended key counts as its base
// scan code.
void key_down_from_device_state(uint8_t key_down[128], const uint8_t state[256]);

}  // namespace vq

// The scan-code / virtual-key table and the held-key array that the
// key-down query reads. The translation of key events into key codes, which
// the console's keyboard shares, is one floor down (rt/key_translate.h).
#pragma once

#include <cstdint>

#include "host/window_platform.h"
#include "rt/key_translate.h"

namespace vq {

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

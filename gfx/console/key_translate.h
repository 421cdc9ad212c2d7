// Key codes from key events: the translation shared by the window procedure
// and the text console, the scan-code / virtual-key table, and the held-key
// array that the key-down query reads.
//
// A key code is 0 (no key), 1-255 (a code page 437 character), or
// (E << 8) | 0xFF for an extended key with extended code E.
#pragma once

#include <cstdint>

// Virtual-key codes: this system's own numbering of keys, independent of the
// layout. Letters and digits are their capital ASCII values.
enum : int {
    VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
    VK_MENU = 18, VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33,
    VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39,
    VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_LWIN = 91, VK_RWIN = 92, VK_APPS = 93,
    VK_NUMPAD0 = 96, VK_NUMPAD9 = 105, VK_MULTIPLY = 106, VK_ADD = 107, VK_SUBTRACT = 109,
    VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123,
    VK_NUMLOCK = 144, VK_SCROLL = 145, VK_LSHIFT = 160, VK_RSHIFT = 161, VK_LCONTROL = 162,
    VK_RCONTROL = 163, VK_LMENU = 164, VK_RMENU = 165, VK_OEM_1 = 186, VK_OEM_PLUS = 187,
    VK_OEM_COMMA = 188, VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190, VK_OEM_2 = 191, VK_OEM_3 = 192,
    VK_OEM_4 = 219, VK_OEM_5 = 220, VK_OEM_6 = 221, VK_OEM_7 = 222, VK_OEM_102 = 226,
};

// The modifier word of a key event; the same bits on both input paths.
enum : int {
    MOD_RIGHT_ALT = 0x0001,
    MOD_LEFT_ALT = 0x0002,
    MOD_RIGHT_CTRL = 0x0004,
    MOD_LEFT_CTRL = 0x0008,
    MOD_SHIFT = 0x0010,
    MOD_ENHANCED = 0x0100,
    MOD_ALT = MOD_RIGHT_ALT | MOD_LEFT_ALT,
    MOD_CTRL = MOD_RIGHT_CTRL | MOD_LEFT_CTRL,
};

// Marks a dead key in the result of an unshifted-character lookup.
inline constexpr uint32_t UNSHIFTED_DEAD_KEY = 0x80000000u;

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

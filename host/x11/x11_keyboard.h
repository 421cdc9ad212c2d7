// The X keyboard seen through the PC's eyes: set-1 scan codes with the
// extended bit, virtual-key codes, and a 256-entry key-state array in which
// bit 7 marks a held key, as the window procedure expects them.
#pragma once

#include <cstdint>

#include <X11/Xlib.h>

#include "host/window_platform.h"

namespace vq {

struct X11ScanCode {
    int code;       // set-1 scan code, 0 when the key has none
    bool extended;  // an enhanced key (arrows, keypad Enter, right Ctrl...)
};

// X keycode minus 8 is the Linux input code; codes 1-88 equal set-1 codes,
// the enhanced keys above them map to their base code with the extended bit.
X11ScanCode x11_scan_code(unsigned keycode);

// The virtual key of a key event. Keypad keys give the digit keys while
// NumLock is on and the cursor keys while it is off, as on a PC keyboard.
int x11_virtual_key(XKeyEvent *event);

// The Latin-1 character of a key event with its modifiers applied (Ctrl+A
// gives 1), or 0 when it produces none; where X and a PC keyboard differ
// (Shift+Tab, Ctrl+Enter), the PC keyboard's.
int x11_event_char(XKeyEvent *event);

// The held keys as the server reports them: bit k of the 32 bytes is X
// keycode k.
inline constexpr int X11_KEYMAP_BYTES = 32;

// Fills state[256] by virtual key (bit 7 = held) from a keymap of held X
// keycodes; the generic Shift/Ctrl/Alt entries are set when either side is
// held.
void x11_keyboard_state(Display *display, const char keymap[X11_KEYMAP_BYTES], uint8_t state[256]);

// Fills state[256] by scan code (bit 7 = held) from a keymap of held X
// keycodes, an extended key at its base code + 128, as a keyboard device
// reports them.
void x11_key_device_state(const char keymap[X11_KEYMAP_BYTES], uint8_t state[256]);

}  // namespace vq

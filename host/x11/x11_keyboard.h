// The X keyboard seen through the PC's eyes: set-1 scan codes with the
// extended bit, virtual-key codes, and a 256-entry key-state array in which
// bit 7 marks a held key, as the window procedure expects them.
#pragma once

#include <cstdint>

#include <X11/Xlib.h>

// Virtual-key codes the keyboard layer produces.
namespace vk {
inline constexpr int BACK = 8, TAB = 9, RETURN = 13, SHIFT = 16, CONTROL = 17, MENU = 18,
                     PAUSE = 19, CAPITAL = 20, ESCAPE = 27, SPACE = 32, PRIOR = 33, NEXT = 34,
                     END = 35, HOME = 36, LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, SNAPSHOT = 44,
                     INSERT = 45, DELETE_ = 46, LWIN = 91, RWIN = 92, APPS = 93, NUMPAD0 = 96,
                     MULTIPLY = 106, ADD = 107, SUBTRACT = 109, DECIMAL = 110, DIVIDE = 111,
                     F1 = 112, NUMLOCK = 144, SCROLL = 145, LSHIFT = 160, RSHIFT = 161,
                     LCONTROL = 162, RCONTROL = 163, LMENU = 164, RMENU = 165, OEM_1 = 186,
                     OEM_PLUS = 187, OEM_COMMA = 188, OEM_MINUS = 189, OEM_PERIOD = 190,
                     OEM_2 = 191, OEM_3 = 192, OEM_4 = 219, OEM_5 = 220, OEM_6 = 221, OEM_7 = 222,
                     OEM_102 = 226;
}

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
// gives 1), or 0 when it produces none.
int x11_event_char(XKeyEvent *event);

// Fills state[256] by virtual key (bit 7 = held) from the server's keymap;
// the generic Shift/Ctrl/Alt entries are set when either side is held.
void x11_keyboard_state(Display *display, uint8_t state[256]);

// Which PC key a terminal's key stands for: virtual key, set-1 scan code and
// character of the US layout, the layout the key translation assumes.
#pragma once

#include <cstdint>

#include "host/term/term_keys.h"

namespace vq {

// The key that types a character: ASCII by the US layout (Shift added where
// the layout needs it, Ctrl for the control codes 0-31 and the character a
// Ctrl+key gives), any other character as itself in code page 437 with no
// key of its own. Modifiers are added to what the character implies.
TermKeyEvent term_keymap_char(uint32_t code_point, int modifiers);

// The character a key of the US layout gives with the given modifiers,
// from its unshifted character: Shift picks the upper character, Ctrl the
// control code of letters and of @ [ \ ] ^ _.
uint32_t term_keymap_apply_modifiers(uint32_t unshifted, int modifiers);

// The key of a CSI sequence by its final byte (A-D, E, F, H, P-S, Z) or, for
// the final '~', by its number. False for a sequence that names no key.
bool term_keymap_csi(uint8_t final_byte, int number, TermKeyEvent &key);

// The key of an SS3 sequence (F1-F4, cursor keys, the application keypad).
bool term_keymap_ss3(uint8_t final_byte, TermKeyEvent &key);

// The key of a progressive-protocol key number from its private-use table
// (keypad, modifier and lock keys), or of Enter, Tab, Backspace and Esc.
bool term_keymap_functional(uint32_t number, TermKeyEvent &key);

// The modifier word of a terminal's modifier parameter (1 + a mask: Shift
// 1, Alt 2, Ctrl 4).
int term_keymap_modifiers(int parameter);

}  // namespace vq

// Code page 437, the character set of key codes and of the console's cells,
// against Unicode, the character set of a UTF-8 terminal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vq {

// A character with no code page 437 form becomes '?'.
inline constexpr uint8_t CP437_NO_FORM = '?';

// The Unicode character a code page 437 byte shows as. The control range
// 1-31 and 127 have glyphs of their own (smileys, arrows, the house); 0 is
// a blank cell and shows as a space.
uint32_t cp437_to_unicode(uint8_t byte);

// The code page 437 byte of a Unicode character, or CP437_NO_FORM.
uint8_t cp437_from_unicode(uint32_t code_point);

// Writes the UTF-8 form of a code point below 0x110000 (surrogates become
// U+FFFD) and returns its length, 1 to 4.
size_t utf8_encode(uint32_t code_point, char out[4]);

}  // namespace vq

#include "gfx/console/codepage.h"

namespace vq {

namespace {

constexpr uint8_t Q = CP437_UNMAPPABLE;

// Latin-1 0xA0-0xFF in code page 437. The C1 controls 0x80-0x9F have no
// form there at all; the lower half is the same in both.
constexpr uint8_t upper_half[96] = {
    // A0 nbsp, inverted !, cent, pound, currency, yen, broken bar, section
    0xFF, 0xAD, 0x9B, 0x9C, Q, 0x9D, Q, 0x15,
    // A8 diaeresis, copyright, ordinal a, <<, not, soft hyphen, registered, macron
    Q, Q, 0xA6, 0xAE, 0xAA, Q, Q, Q,
    // B0 degree, plus-minus, superscript 2 and 3, acute, micro, pilcrow, middle dot
    0xF8, 0xF1, 0xFD, Q, Q, 0xE6, 0x14, 0xFA,
    // B8 cedilla, superscript 1, ordinal o, >>, 1/4, 1/2, 3/4, inverted ?
    Q, Q, 0xA7, 0xAF, 0xAC, 0xAB, Q, 0xA8,
    // C0 A grave, A acute, A circumflex, A tilde, A diaeresis, A ring, AE, C cedilla
    Q, Q, Q, Q, 0x8E, 0x8F, 0x92, 0x80,
    // C8 E grave, E acute, E circumflex, E diaeresis, I grave, I acute, I circumflex, I diaeresis
    Q, 0x90, Q, Q, Q, Q, Q, Q,
    // D0 Eth, N tilde, O grave, O acute, O circumflex, O tilde, O diaeresis, times
    Q, 0xA5, Q, Q, Q, Q, 0x99, Q,
    // D8 O stroke, U grave, U acute, U circumflex, U diaeresis, Y acute, Thorn, sharp s
    Q, Q, Q, Q, 0x9A, Q, Q, 0xE1,
    // E0 a grave, a acute, a circumflex, a tilde, a diaeresis, a ring, ae, c cedilla
    0x85, 0xA0, 0x83, Q, 0x84, 0x86, 0x91, 0x87,
    // E8 e grave, e acute, e circumflex, e diaeresis, i grave, i acute, i circumflex, i diaeresis
    0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    // F0 eth, n tilde, o grave, o acute, o circumflex, o tilde, o diaeresis, division
    Q, 0xA4, 0x95, 0xA2, 0x93, Q, 0x94, 0xF6,
    // F8 o stroke, u grave, u acute, u circumflex, u diaeresis, y acute, thorn, y diaeresis
    Q, 0x97, 0xA3, 0x96, 0x81, Q, Q, 0x98,
};

}  // namespace

uint8_t latin1_to_cp437(uint8_t latin1) {
    if (latin1 < 0x80) return latin1;
    if (latin1 < 0xA0) return CP437_UNMAPPABLE;
    return upper_half[latin1 - 0xA0];
}

}  // namespace vq

// The keyboard behind standard input: a terminal's bytes parsed into key
// events, or, when standard input is no terminal, its bytes as characters.
#pragma once

#include <vector>

#include "host/term/term_keys.h"

namespace vq {

// Standard input and standard output are the same terminal, so that a query
// written to one is answered on the other.
bool term_keyboard_same_terminal();

// What the terminal told about itself.
struct TermProbe {
    int cursor_row;  // 1-based; 0 when the terminal did not say
    int cursor_col;
    bool keyboard_protocol;  // the progressive keyboard protocol is now on
};

// Asks the terminal for its cursor position and whether it speaks the
// progressive keyboard protocol, waiting at most timeout_ms for the answers,
// and switches the protocol on when it does (term_keyboard_leave_sequence
// says how to switch it off). Keys typed meanwhile are kept for the next
// read. Only for the same terminal on both sides, in raw mode.
TermProbe term_keyboard_probe(int timeout_ms);

// The sequences that switch the protocol on and off again, empty when it is
// not on.
const char *term_keyboard_enter_sequence();
const char *term_keyboard_leave_sequence();

// Reads what standard input has and appends its key events; now_ms (any
// monotonic milliseconds) times a lone Esc. Returns false once input has
// ended for good.
bool term_keyboard_read(double now_ms, std::vector<TermKeyEvent> &out);

}  // namespace vq

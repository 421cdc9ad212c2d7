// The console device behind the text-mode console operations: the terminal
// on standard output seen as a cell screen with four pages, or, when
// standard output is no terminal, the same screen kept without being shown
// while the printed bytes go out unchanged.
#pragma once

#include <cstdint>

#include "host/term/term_screen.h"

namespace vq {

struct ConsoleTerminal {
    TermScreen screen{80, 25, false};
    bool output_terminal = false;  // standard output is a terminal
    bool area_frozen = false;      // the text size was set: the area is no longer re-read
    bool wrap_pending = false;     // a full bottom row owes its line feed to the next print
    uint32_t fore = 7, back = 0;   // the last colours set, 0-15
};

// The console device, set up on first use: raw input, the terminal's
// cursor position and keyboard protocol asked for, the screen sized.
ConsoleTerminal &con_terminal();

// Re-reads the terminal's size into the area unless it is frozen.
void con_view_update();

// Sends what the screen has queued for the terminal, in one write (nothing
// when standard output is no terminal).
void con_flush();

// The text view rows, 0-based and inside the area.
struct ConsoleViewRows {
    int top, bottom;
};
ConsoleViewRows con_view_rows();

}  // namespace vq

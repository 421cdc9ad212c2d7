// Setting up the console device, its area and its output.
#include "rt/console_terminal.h"

#include <algorithm>
#include <string>

#include "host/term/term_keyboard.h"
#include "host/term/term_mode.h"
#include "host/term/term_output.h"
#include "vq/vq.h"

namespace vq {

namespace {

constexpr int DEFAULT_COLUMNS = 80;
constexpr int DEFAULT_ROWS = 25;
// The terminal's answers normally take milliseconds; one that never answers
// costs this much once.
constexpr int PROBE_TIMEOUT_MS = 500;
// On every way out the terminal gets its default colours and a visible
// cursor back, whatever the program left.
constexpr char RESET_ON_LEAVE[] = "\x1b[0m\x1b[?25h";

ConsoleTerminal terminal;
bool started = false;

void set_mode_sequences() {
    std::string enter = term_keyboard_enter_sequence();
    std::string leave = std::string(RESET_ON_LEAVE) + term_keyboard_leave_sequence();
    term_mode_set_sequences(enter.data(), enter.size(), leave.data(), leave.size());
}

// Where the cursor is when nothing says otherwise: the bottom-left cell,
// below whatever the terminal showed before the program started.
void place_start_cursor(const TermProbe &probe) {
    TermScreen &screen = terminal.screen;
    if (probe.cursor_row > 0 && probe.cursor_col > 0) screen.set_cursor(probe.cursor_col - 1, probe.cursor_row - 1);
    else screen.set_cursor(0, screen.rows() - 1);
}

void start() {
    started = true;
    terminal.output_terminal = term_output_is_terminal();
    // Output elsewhere (a pipe to a pager that has the terminal, say) leaves
    // the terminal alone until the program reads keys.
    if (!terminal.output_terminal) return;
    bool raw = term_mode_enter_raw();
    int columns = DEFAULT_COLUMNS, rows = DEFAULT_ROWS;
    term_output_size(&columns, &rows);
    terminal.screen = TermScreen(columns, rows, term_output_is_utf8());
    TermProbe probe{};
    if (raw && term_keyboard_same_terminal()) probe = term_keyboard_probe(PROBE_TIMEOUT_MS);
    place_start_cursor(probe);
    set_mode_sequences();
}

}  // namespace

ConsoleTerminal &con_terminal() {
    if (!started) start();
    // Continued after a stop: the shell may have written over the screen.
    if (term_mode_take_resumed() && terminal.output_terminal) {
        terminal.screen.forget_terminal_state();
        terminal.screen.redraw();
        con_flush();
    }
    return terminal;
}

void con_view_update() {
    ConsoleTerminal &t = con_terminal();
    if (!t.output_terminal || t.area_frozen) return;
    int columns = 0, rows = 0;
    if (!term_output_size(&columns, &rows)) return;
    if (columns == t.screen.columns() && rows == t.screen.rows()) return;
    t.screen.resize(columns, rows);
    t.screen.redraw();
}

void con_flush() {
    std::string &out = terminal.screen.pending_output();
    if (terminal.output_terminal && !out.empty()) term_output_write(out.data(), out.size());
    out.clear();
}

ConsoleViewRows con_view_rows() {
    int first = 1, last = 1;
    rt_view_rows_get(&first, &last);
    int rows = con_terminal().screen.rows();
    int top = std::clamp(first - 1, 0, rows - 1);
    return {top, std::clamp(last - 1, top, rows - 1)};
}

}  // namespace vq

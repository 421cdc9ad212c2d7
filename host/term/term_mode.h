// The terminal's input mode and the signals that must not leave it changed.
//
// In raw input mode keys arrive as typed (no line editing, no echo, Enter
// as CR, Ctrl+S and Ctrl+V as keys) while Ctrl+C, Ctrl+\ and Ctrl+Z keep
// their signals. Every way out of the process puts the terminal back as it
// was found: normal exit, the fatal signals (restore, then their default
// action), a crash (restore, then the crash goes on), and a stop (restore
// before stopping, raw again on continuing in the foreground).
#pragma once

#include <cstddef>

namespace vq {

// Switches the terminal on standard input to raw input mode and installs the
// restoring handlers; does nothing when standard input is not a terminal or
// the mode is already raw. Returns true when the terminal is in raw mode.
bool term_mode_enter_raw();

// Puts the terminal back as it was found, leave bytes first. Safe to call
// more than once and from a signal handler.
void term_mode_restore();

// Escape sequences written to standard output when the terminal is put back
// (leave) and sent again whenever raw mode is re-entered after a stop
// (enter). At most 63 bytes each; longer ones are cut.
void term_mode_set_sequences(const char *enter, size_t enter_length, const char *leave,
                             size_t leave_length);

// From now on SIGHUP and SIGTERM are close notifications: the handler only
// counts them. A second one that arrives before the program took the first
// is fatal again, so that a program that never asks can still be ended.
void term_mode_catch_close_signals();

// The close notifications received since the last call.
int term_mode_take_close_signals();

// True once after the process was continued from a stop: what the terminal
// shows may have been overwritten meanwhile. Re-enters raw mode when the
// process is in the foreground again and raw mode was given up for the stop.
bool term_mode_take_resumed();

}  // namespace vq

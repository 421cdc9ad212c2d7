// The text-mode (console) versions of the console-level operations: what the
// front-ends call while no graphics mode has filled the hook table.
#pragma once

#include <cstdint>

#include "host/term/term_keys.h"
#include "rt/print_engine.h"
#include "vq/vq.h"

namespace vq {

// Keys (console_keys.cpp).
StringDescriptor *con_key_read();
int con_key_wait();
int con_key_waiting();
// Moves every pending input event into the key ring; returns 1 when it
// handed a mouse event on (never, in this system).
int con_pump_input();
void con_post_key(int code);
// One key event of the console's keyboard: its code posted, or a digit of
// an Alt+keypad entry taken, or that entry completed.
void con_key_event(const TermKeyEvent &event);
// Pumps, then returns and clears the posted flag.
int con_check_posted();
// The oldest code, removed (con_take_key) or left (con_peek_key); -1 when
// the ring is empty.
int con_take_key();
int con_peek_key();
// The console's close notification: the close key is posted and the
// notification handled (1) for a close, log-off or shut-down; any other is
// left to its default action (0).
inline constexpr int CON_CLOSE_EVENT = 2;
inline constexpr int CON_LOGOFF_EVENT = 5;
inline constexpr int CON_SHUTDOWN_EVENT = 6;
int con_close_handler(int notification);
// True once standard input has ended for good: no key will ever come, so a
// wait for one must end (the ring may still hold keys posted before).
bool con_input_ended();

// The screen (console_screen.cpp, console_print.cpp).
void con_clear(int mode);
uint32_t con_color(uint32_t fore, uint32_t back, int flags);
int con_move_cursor(int row, int column, int cursor_visibility);
int con_text_size(int columns, int rows);
int con_cursor_col();
int con_cursor_row();
void con_get_cursor(int *column, int *row);
void con_get_text_size(int *columns, int *rows);
void con_print(const char *text, int32_t length, int flags);
void con_print_wide(const uint16_t *text, int32_t length, int flags);
void con_view_update();
int con_read_screen(int column, int row, int colour_wanted);
int con_set_pages(int work, int visible);
bool con_wrap_pending();

// The console TextDevice's operations.
int con_write(TextDevice *device, const char *bytes, int count);
int con_write_wide(TextDevice *device, const uint16_t *units, int count);
void con_scroll(TextDevice *device, int left, int top, int right, int bottom, int lines);

}  // namespace vq


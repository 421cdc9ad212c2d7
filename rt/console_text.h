// The text-mode (console) versions of the console-level operations: what the
// front-ends call while no graphics mode has filled the hook table.
#pragma once

#include <cstdint>

#include "vq/vq.h"

namespace vq {

StringDescriptor *con_key_read();
int con_key_wait();
int con_key_waiting();
void con_clear_screen(int mode);
uint32_t con_color(uint32_t fore, uint32_t back, int flags);
int con_move_cursor(int row, int column, int cursor_visibility);
int con_text_size(int columns, int rows);
int con_cursor_col();
int con_cursor_row();
void con_get_cursor(int *column, int *row);
void con_get_text_size(int *columns, int *rows);
void con_print_bytes(const char *text, int32_t length, int flags);
void con_print_wide(const uint16_t *text, int32_t length, int flags);
void con_view_changed();
int con_read_screen(int column, int row, int colour_wanted);
int con_set_pages(int work, int visible);

// Pumps pending console input into the console key ring, then returns and
// clears its posted flag. Returns 1 as well once input has ended for good, so
// that a wait for a key can never outlive its input.
int con_check_posted();

}  // namespace vq

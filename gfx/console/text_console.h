// The graphics text console: the console-level operations while a graphics
// mode is active, drawn with the mode's font into the framebuffer and kept
// in the per-page text cells. Printing goes through the shared print engine
// with the TextDevice below.
#pragma once

#include <cstdint>

#include "rt/print_engine.h"
#include "vq/state.h"

// What the graphics device operations work on during one print: the context
// and the range of pixel rows they touched (end exclusive).
struct TextConsoleTarget {
    GfxContext *ctx;
    int dirty_first;
    int dirty_end;
};

// The device operations of the graphics TextDevice.
int gfx_text_write(TextDevice *device, const char *bytes, int count);
void gfx_text_scroll(TextDevice *device, int left, int top, int right, int bottom, int lines);

void gfx_print(const char *bytes, int32_t length, int flags);
void gfx_print_wide(const uint16_t *units, int32_t length, int flags);

int gfx_move_cursor(int row, int column, int cursor_visibility);
int gfx_cursor_col();
int gfx_cursor_row();
void gfx_get_cursor(int *column, int *row);
void gfx_get_text_size(int *columns, int *rows);
// One cell back; from column 0 to the last column of the row above. A print
// that filled the view's last cell left the cursor on that cell with the
// line feed owed, so there stepping back only drops the owed line feed.
void text_cursor_back();

int gfx_text_size(int columns, int rows);
int gfx_read_screen(int column, int row, int colour_flag);

char *gfx_read_string(char *buffer, int size);
int gfx_read_line(StringDescriptor *prompt, StringDescriptor *destination, int size, int question_mark,
                  int newline);
int gfx_read_line_wide(StringDescriptor *prompt, uint16_t *destination, int size, int question_mark,
                       int newline);

// The cells of `page`, or null when that page has no buffer.
TextCell *text_cells_of(const GfxState &state, int page);

// The print engine both text consoles share: it interprets control
// characters, expands tabs, wraps at the right edge of the text view and asks
// the device to scroll when the cursor leaves the view's bottom. It never
// touches a screen itself; each console describes itself by a TextDevice for
// the length of one print call and reads the cursor back afterwards.
#pragma once

#include <cstdint>

namespace vq {

// All coordinates are 0-based character cells.
struct TextDevice {
    void *handle;  // the device's own state, passed back to it unchanged
    // Moves rows top..bottom of columns left..right up by `lines`, clears the
    // rows that became free and sets cursor_row to bottom.
    void (*scroll)(TextDevice *device, int left, int top, int right, int bottom, int lines);
    // Shows `count` printable bytes at the cursor, on one line; the engine
    // guarantees they fit between cursor_col and text_view_right. Returns 1
    // on success; anything else stops the print.
    int (*write)(TextDevice *device, const char *bytes, int count);
    // The same for 16-bit units; only devices with wide output set it.
    int (*write_wide)(TextDevice *device, const uint16_t *units, int count);
    int text_view_left;
    int text_view_top;
    int text_view_right;
    int text_view_bottom;  // -1: no lower limit, nothing ever scrolls
    int cursor_col;
    int cursor_row;
};

// The most printable units handed to the device in one piece.
inline constexpr int PRINT_RUN_SIZE = 1024;

// `newline_returns` set: a line feed also returns to text_view_left.
inline constexpr int NEWLINE_RETURNS = 1;
inline constexpr int NEWLINE_KEEPS_COLUMN = 0;

void print_text(TextDevice *device, const char *bytes, int32_t length, int newline_returns);
void print_text_wide(TextDevice *device, const uint16_t *units, int32_t length,
                     int newline_returns);

// Writes printable units with wrapping and lazy scrolling; returns the last
// write result (1 when there was nothing to write).
int write_run(TextDevice *device, const char *bytes, int32_t count);
int write_run_wide(TextDevice *device, const uint16_t *units, int32_t count);

}  // namespace vq

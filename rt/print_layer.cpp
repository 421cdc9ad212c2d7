// The print layer: strings and numbers printed to the screen record (file
// record 0), with the line-end and print-zone flags, and the cursor placement
// front-end, which keeps the record's column in step with the cursor.
//
// The screen record's column and line width are the console device's: the
// column is what print zones count from, and everything that moves the
// output position (printing here, placing the cursor, clearing the screen,
// setting a mode) keeps it current.
#include <charconv>
#include <cmath>

#include "rt/console_text.h"
#include "rt/runtime.h"

namespace vq {

namespace {

constexpr int ZONE_WIDTH = 14;
constexpr int TAB_STOP = 8;

// The column after printing one unit at `column`, the way the print engine
// moves its cursor; a line width wraps it like the device's right edge.
int column_after(int column, unsigned unit, int line_width) {
    switch (unit) {
    case 7: return column;
    case 8: return column > 0 ? column - 1 : 0;
    case 9: column = (column + TAB_STOP) & ~(TAB_STOP - 1); break;
    case 10:
    case 13: return 0;
    default: ++column; break;
    }
    return line_width > 0 ? column % line_width : column;
}

// The console device holds the screen record's column and line width; its
// line width is only set once it has been initialised.
ConsoleDevice &screen_record() {
    rt_console_device_init();
    return rt_console_device();
}

void follow_bytes(const char *text, int32_t length) {
    ConsoleDevice &device = screen_record();
    for (int32_t i = 0; i < length; ++i)
        device.column = column_after(device.column, static_cast<unsigned char>(text[i]),
                                     device.line_width);
}

// A high surrogate and its partner show as one character.
void follow_units(const uint16_t *text, int32_t length) {
    ConsoleDevice &device = screen_record();
    for (int32_t i = 0; i < length; ++i) {
        device.column = column_after(device.column, text[i], device.line_width);
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF) ++i;
    }
}

// The screen record's write operations.
void record_write(const char *text, int32_t length) {
    if (length <= 0) return;
    rt_print_bytes(text, length, 0);
    follow_bytes(text, length);
}

void record_write_wide(const uint16_t *text, int32_t length) {
    if (length <= 0) return;
    rt_print_wide(text, length, 0);
    follow_units(text, length);
}

void record_line_end() { record_write("\r\n", 2); }

// Pads with spaces to the next zone start (columns 1, 15, 29 ... counted
// from 1). With a line width of 14 or more, a zone starting later than
// column width - 14 would leave too little room for an item, so the line
// ends there instead.
void record_next_zone() {
    const ConsoleDevice &device = screen_record();
    int next = (device.column / ZONE_WIDTH + 1) * ZONE_WIDTH;
    if (device.line_width >= ZONE_WIDTH && next + 1 > device.line_width - ZONE_WIDTH) {
        record_line_end();
        return;
    }
    static const char spaces[ZONE_WIDTH + 1] = "              ";
    record_write(spaces, next - device.column);
}

void record_item_end(int flags) {
    if (flags & (VQ_PRINT_LINE_END | VQ_PRINT_LINE_END_TOO)) record_line_end();
    else if (flags & VQ_PRINT_ZONE) record_next_zone();
}

// Numbers print in their shortest form that reads back exactly, with a space
// standing in for the plus sign and one space after, so that columns of
// numbers line up whatever their sign.
template <typename Number>
void print_number(Number value, int flags) {
    char text[64];
    char *end = text;
    if (!std::signbit(static_cast<double>(value))) *end++ = ' ';
    end = std::to_chars(end, text + sizeof text - 1, value).ptr;
    *end++ = ' ';
    record_write(text, static_cast<int32_t>(end - text));
    record_item_end(flags);
}

}  // namespace

extern "C" void rt_print_string(StringDescriptor *text, int flags) {
    if (text) record_write(text->data, text->data ? VQ_STR_LENGTH(text) : 0);
    record_item_end(flags);
    // Frees a temporary's buffer and hands a pool descriptor back; a
    // caller's own descriptor is left alone.
    rt_str_release_temp(text);
}

extern "C" void rt_print_string_wide(const uint16_t *text, int32_t length, int flags) {
    if (text) record_write_wide(text, length);
    record_item_end(flags);
}

extern "C" void rt_print_int(int64_t value, int flags) { print_number(value, flags); }
extern "C" void rt_print_single(float value, int flags) { print_number(value, flags); }
extern "C" void rt_print_double(double value, int flags) { print_number(value, flags); }

// A non-zero row must lie within the text view and a non-zero column within
// the text width; anything else is refused before the console sees it, so
// that no console is ever asked to put its cursor outside its text.
extern "C" int rt_move_cursor(int row, int column, int cursor_visibility) {
    if (row != 0) {
        int first = 0, last = 0;
        rt_view_rows_get(&first, &last);
        if (row < first || row > last) return rt_set_error(VQ_ERR_FAILED), 0;
    }
    if (column != 0) {
        int width = 0;
        rt_get_text_size(&width, nullptr);
        if (column < 1 || column > width) return rt_set_error(VQ_ERR_FAILED), 0;
    }
    int result = rt_hooks().move_cursor
                     ? rt_hooks().move_cursor(row, column, cursor_visibility)
                     : con_move_cursor(row, column, cursor_visibility);
    if (column != 0) rt_set_console_column(column - 1);
    rt_set_error(VQ_OK);
    return result;
}

}  // namespace vq

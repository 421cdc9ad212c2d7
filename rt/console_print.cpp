// Printing on the console: the console TextDevice (cell writes and scrolls
// on the screen of console_terminal.h) and the print operations that run the
// print engine over it.
//
// Every print ends with one write of what it changed to the terminal. When
// standard output is no terminal the bytes go out exactly as given, and the
// screen is kept only so that the cursor queries stay true.
#include <algorithm>
#include <string>

#include "host/term/cp437.h"
#include "host/term/term_output.h"
#include "rt/console_terminal.h"
#include "rt/console_text.h"

namespace vq {

namespace {

TermScreen &screen_of(TextDevice *device) { return *static_cast<TermScreen *>(device->handle); }

TextDevice console_device(ConsoleTerminal &t) {
    ConsoleViewRows rows = con_view_rows();
    TextDevice d{};
    d.handle = &t.screen;
    d.scroll = con_scroll;
    d.write = con_write;
    d.write_wide = con_write_wide;
    d.text_view_left = 0;
    d.text_view_right = t.screen.columns() - 1;
    d.text_view_top = rows.top;
    d.text_view_bottom = rows.bottom;
    d.cursor_col = t.screen.cursor_col();
    d.cursor_row = t.screen.cursor_row();
    return d;
}

void scroll_below_view(TextDevice &d) {
    if (d.cursor_row > d.text_view_bottom)
        d.scroll(&d, d.text_view_left, d.text_view_top, d.text_view_right, d.text_view_bottom,
                 d.cursor_row - d.text_view_bottom);
}

// The engine's run over the screen, with the line feed that a full bottom
// row owes settled before and left owed after.
template <typename Unit>
void print_on_screen(ConsoleTerminal &t, const Unit *units, int32_t length,
                     void (*print)(TextDevice *, const Unit *, int32_t, int)) {
    TextDevice device = console_device(t);
    if (t.wrap_pending) {
        t.wrap_pending = false;
        device.cursor_col = device.text_view_left;
        ++device.cursor_row;
        scroll_below_view(device);
    }
    print(&device, units, length, NEWLINE_RETURNS);
    // The cursor stays on the view's last cell, so that it is still on the
    // screen, until the next print moves it on.
    if (device.cursor_col == device.text_view_left && device.cursor_row == device.text_view_bottom + 1) {
        t.wrap_pending = true;
        device.cursor_col = device.text_view_right;
        device.cursor_row = device.text_view_bottom;
    } else {
        scroll_below_view(device);
    }
    t.screen.set_cursor(device.cursor_col, device.cursor_row);
}

// A wide unit below 256 is that byte, any other unit '?', and a high
// surrogate takes its partner along: what a byte stream can carry of it.
std::string wide_as_bytes(const uint16_t *units, int32_t length) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        uint16_t unit = units[i];
        bytes += unit < 256 ? static_cast<char>(unit) : '?';
        if (unit >= 0xD800 && unit <= 0xDBFF) ++i;
    }
    return bytes;
}

}  // namespace

int con_write(TextDevice *device, const char *bytes, int count) {
    TermScreen &screen = screen_of(device);
    uint16_t chars[PRINT_RUN_SIZE];
    for (int done = 0; done < count;) {
        int piece = std::min(count - done, PRINT_RUN_SIZE);
        for (int i = 0; i < piece; ++i)
            chars[i] = static_cast<uint16_t>(cp437_to_unicode(static_cast<uint8_t>(bytes[done + i])));
        screen.write(device->cursor_col + done, device->cursor_row, chars, piece);
        done += piece;
    }
    return 1;
}

int con_write_wide(TextDevice *device, const uint16_t *units, int count) {
    screen_of(device).write(device->cursor_col, device->cursor_row, units, count);
    return 1;
}

// The area is the terminal's whole screen: there are no rows below it to
// move the view into, so the text itself moves up.
void con_scroll(TextDevice *device, int, int top, int, int bottom, int lines) {
    screen_of(device).scroll_up(top, bottom, lines);
    device->cursor_row = bottom;
}

void con_print(const char *text, int32_t length, int flags) {
    if (!text || length < 0) length = 0;
    if (length == 0 && !(flags & VQ_PRINT_SETTLE)) return;
    ConsoleTerminal &t = con_terminal();
    con_view_update();
    if (!t.output_terminal && length > 0) term_output_write(text, static_cast<size_t>(length));
    print_on_screen(t, text, length, print_text);
    con_flush();
}

void con_print_wide(const uint16_t *text, int32_t length, int flags) {
    if (!text || length < 0) length = 0;
    if (length == 0 && !(flags & VQ_PRINT_SETTLE)) return;
    ConsoleTerminal &t = con_terminal();
    con_view_update();
    if (!t.output_terminal && length > 0) {
        std::string bytes = wide_as_bytes(text, length);
        term_output_write(bytes.data(), bytes.size());
    }
    print_on_screen(t, text, length, print_text_wide);
    con_flush();
}

}  // namespace vq

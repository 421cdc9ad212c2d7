// The text-mode console, as far as this runtime has one yet: bytes go to
// standard output unchanged, keys come from standard input one byte per key,
// and the cursor, colours and text size are only remembered. The full
// terminal device (cells per page, escape sequences, key parsing) replaces
// these without changing their callers.
#include "rt/console_text.h"

#include <cstdio>

#include "host/clock.h"
#include "host/term/console_input.h"
#include "rt/runtime.h"

namespace vq {

namespace {

// Keeps a text-mode console without a terminal model. Bytes read from standard input become key
// codes in a ring of 16 slots. Output goes to standard output unchanged, and track_output
// estimates the cursor from it. Colour and cursor calls only change the remembered state. Reading
// the screen and setting pages do nothing and return 0.
constexpr int CONSOLE_COLS = 80;
constexpr int CONSOLE_ROWS = 25;

// A ring where write_index is the next free slot, read_index is the oldest code, and equal indices
// mean empty, so at most 15 codes are held. posted is set by each post and cleared by take_key and
// con_check_posted.
struct ConsoleKeys {
    int codes[16];
    int write_index;
    int read_index;
    int posted;
    bool input_ended;
};
ConsoleKeys keys{};

struct ConsoleScreen {
    int row;      // 0-based
    int column;   // 0-based
    uint32_t fore = 7;
    uint32_t back = 0;
};
ConsoleScreen screen{};

void post_key(int code) {
    keys.codes[keys.write_index] = code;
    keys.write_index = (keys.write_index + 1) % 16;
    // The ring was full: moving read_index past write_index drops the oldest code. Without this
    // step the ring would read as empty.
    if (keys.write_index == keys.read_index) keys.read_index = (keys.write_index + 1) % 16;
    keys.posted = 1;
}

// Drains every byte available now. End of input is recorded for good in input_ended.
void pump_input() {
    for (;;) {
        int byte = host_console_read_byte();
        if (byte == HOST_INPUT_ENDED) {
            keys.input_ended = true;
            return;
        }
        if (byte == HOST_INPUT_NONE) return;
        post_key(byte);
    }
}

int take_key() {
    pump_input();
    keys.posted = 0;
    // An empty ring gives 0, so a 0 byte posted from input cannot be told from no key.
    if (keys.read_index == keys.write_index) return 0;
    int code = keys.codes[keys.read_index];
    keys.read_index = (keys.read_index + 1) % 16;
    return code;
}

// Each byte other than CR or LF counts as one column, control bytes included. For example, a byte
// printed at column 79 wraps to column 0 of the next row. The row stops at 24 because the terminal
// scrolls instead.
void track_output(const char *text, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case '\r': screen.column = 0; break;
        case '\n': screen.column = 0; ++screen.row; break;
        default:
            if (++screen.column >= CONSOLE_COLS) {
                screen.column = 0;
                ++screen.row;
            }
        }
    }
    if (screen.row >= CONSOLE_ROWS) screen.row = CONSOLE_ROWS - 1;
}

}  // namespace

int con_check_posted() {
    pump_input();
    int posted = keys.posted;
    keys.posted = 0;
    // Once input has ended this returns 1 on every call, so a caller waiting for a key can stop.
    return posted || keys.input_ended ? 1 : 0;
}

StringDescriptor *con_key_read() {
    int code = take_key();
    if (code == 0) return rt_str_empty();
    StringDescriptor *s = rt_str_alloc_temp(nullptr, code > 255 ? 2 : 1);
    if (!s) return rt_str_empty();
    // An extended code such as 0x48FF is returned as the two bytes 255 and 0x48.
    if (code > 255) {
        s->data[0] = static_cast<char>(255);
        s->data[1] = static_cast<char>((code >> 8) & 0xFF);
    } else {
        s->data[0] = static_cast<char>(code);
    }
    return s;
}

int con_key_wait() {
    for (;;) {
        if (int code = take_key()) return code;
        // The loop returns 0 only when the ring is empty and input has ended.
        if (keys.input_ended) return 0;
        rt_sleep(-1);
    }
}

int con_key_waiting() {
    pump_input();
    return keys.read_index != keys.write_index ? 1 : 0;
}

void con_clear_screen(int) {
    screen.row = screen.column = 0;
}

uint32_t con_color(uint32_t fore, uint32_t back, int flags) {
    // The old colours are packed with the foreground in the low bits and the background from bit
    // 16. Flag bit 1 keeps the foreground and flag bit 2 keeps the background.
    uint32_t previous = screen.fore | (screen.back << 16);
    if (!(flags & 1)) screen.fore = fore & 0xFF;
    if (!(flags & 2)) screen.back = back & 0xFF;
    return previous;
}

int con_move_cursor(int row, int column, int) {
    // A row or column outside 1-25 or 1-80 leaves that coordinate as it was.
    if (row >= 1 && row <= CONSOLE_ROWS) screen.row = row - 1;
    if (column >= 1 && column <= CONSOLE_COLS) screen.column = column - 1;
    // For example, row 3 and column 10 are stored as 2 and 9 and returned as 0x030A.
    return ((screen.row << 8) | screen.column) + 0x0101;
}

// The requested size is ignored, and 80 | 25 << 16 is always returned.
int con_text_size(int, int) { return CONSOLE_COLS | (CONSOLE_ROWS << 16); }
int con_cursor_col() { return screen.column + 1; }
int con_cursor_row() { return screen.row + 1; }

void con_get_cursor(int *column, int *row) {
    if (column) *column = screen.column + 1;
    if (row) *row = screen.row + 1;
}

void con_get_text_size(int *columns, int *rows) {
    if (columns) *columns = CONSOLE_COLS;
    if (rows) *rows = CONSOLE_ROWS;
}

void con_print_bytes(const char *text, int32_t length, int) {
    if (!text || length <= 0) return;
    std::fwrite(text, 1, static_cast<size_t>(length), stdout);
    std::fflush(stdout);
    track_output(text, length);
}

// UTF-16 to bytes: units below 256 stand for themselves, others for "?"; a
// high surrogate also swallows its partner.
void con_print_wide(const uint16_t *text, int32_t length, int flags) {
    if (!text || length <= 0) return;
    char run[256];
    int n = 0;
    for (int32_t i = 0; i < length; ++i) {
        uint16_t unit = text[i];
        run[n++] = unit < 256 ? static_cast<char>(unit) : '?';
        if (unit >= 0xD800 && unit <= 0xDBFF) ++i;
        // A full run of 256 bytes is printed and then restarted, so long text needs no larger
        // buffer.
        if (n == static_cast<int>(sizeof run)) {
            con_print_bytes(run, n, flags);
            n = 0;
        }
    }
    con_print_bytes(run, n, flags);
}

void con_view_changed() {}

// No cells are stored, so every read gives 0.
int con_read_screen(int, int, int) { return 0; }

int con_set_pages(int work, int visible) {
    (void)work;
    (void)visible;
    return 0;
}

}  // namespace vq

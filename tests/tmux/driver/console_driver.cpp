// A text-mode program for the terminal tests: each scenario draws something
// or reads keys through the C interface, prints "done" on the last row and
// waits for a key (q ends it), so that the test can read the screen first.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/mman.h>

#include "vq/vq.h"

namespace {

void print(const char *text) { rt_print_bytes(text, static_cast<int32_t>(std::strlen(text)), 0); }
void print(const std::string &text) { rt_print_bytes(text.data(), static_cast<int32_t>(text.size()), 0); }

void at(int row, int column, const char *text) {
    rt_move_cursor(row, column, -1);
    print(text);
}

// Waits for q; any other key is shown on the last row.
void finish() {
    rt_text_view(0, 0, 0);
    rt_color(7, 0, 0);
    at(25, 60, "done");
    while (int key = rt_key_wait()) {
        if (key == 'q') break;
    }
}

// Every key as its code, one per line, until q.
void keys() {
    print("ready\r\n");
    for (;;) {
        int key = rt_key_wait();
        char line[32];
        std::snprintf(line, sizeof line, "key %04X\r\n", static_cast<unsigned>(key));
        print(line);
        if (key == 'q' || key == 0) return;
    }
}

// The same through the non-blocking read: the bytes of each string.
void reads() {
    print("ready\r\n");
    for (;;) {
        while (!rt_key_waiting()) rt_sleep(10);
        StringDescriptor *s = rt_key_read();
        std::string line = "read";
        for (int i = 0; i < VQ_STR_LENGTH(s); ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(s->data[i]));
            line += hex;
        }
        bool quit = VQ_STR_LENGTH(s) == 1 && s->data[0] == 'q';
        rt_str_release_temp(s);
        print(line + "\r\n");
        if (quit) return;
    }
}

// Wrapping at the right edge, the owed line feed of a full bottom row and
// the scroll it causes only with the next print.
void wrap() {
    rt_clear_screen(0);
    at(1, 75, "0123456789");  // wraps after 6 characters
    at(25, 1, std::string(80, 'B').c_str());
    int col = 0, row = 0;
    rt_get_cursor(&col, &row);
    at(2, 1, "");
    print("after full row: " + std::to_string(row) + "," + std::to_string(col));
    rt_move_cursor(24, 1, -1);
    print("line 24\r\n");
    print(std::string(80, 'C'));  // fills row 25: no scroll yet
    print("D");                   // now the screen scrolls by one
    finish();
}

// A text view of rows 5-10: printing on row 10 scrolls only those rows.
void view() {
    rt_clear_screen(0);
    for (int r = 1; r <= 12; ++r) at(r, 1, ("row " + std::to_string(r)).c_str());
    rt_text_view(5, 10, 1);
    for (int i = 1; i <= 8; ++i) print("view line " + std::to_string(i) + "\r\n");
    finish();
}

// Clear modes: 1 nothing, 2 the text view rows, 0 the whole screen.
void clear_modes() {
    rt_clear_screen(0);
    for (int r = 1; r <= 12; ++r) at(r, 1, ("filled " + std::to_string(r)).c_str());
    rt_text_view(3, 4, 0);
    rt_clear_screen(1);
    rt_clear_screen(2);
    print("cleared view");
    rt_text_view(0, 0, 0);
    at(20, 1, std::getenv("VQ_CLEAR_ALL") ? "" : "kept");
    if (std::getenv("VQ_CLEAR_ALL")) {
        rt_clear_screen(0);
        print("after clear 0");
    }
    finish();
}

// The 16 colours as foreground on black and as background under white.
void colours() {
    rt_clear_screen(0);
    for (int c = 0; c < 16; ++c) {
        rt_color(static_cast<uint32_t>(c), 0, 0);
        at(1, 1 + c * 3, "Fg");
        rt_color(15, static_cast<uint32_t>(c), 0);
        at(2, 1 + c * 3, "Bg");
    }
    rt_color(14, 1, 0);
    at(3, 1, "yellow on blue");
    uint32_t previous = rt_color(0, 4, 1);  // keep the foreground
    at(4, 1, "yellow on red");
    rt_color(7, 0, 0);
    at(5, 1, previous == (14 | (1u << 16)) ? "previous ok" : "previous wrong");
    finish();
}

// Placement, errors for rows outside the text view and columns outside the
// screen, visibility in bit 16.
void cursor() {
    rt_clear_screen(0);
    int placed = rt_move_cursor(10, 20, 0);
    print("X");
    int kept_row = rt_move_cursor(0, 5, -1);
    print("Y");
    rt_text_view(1, 25, 0);
    int refused = rt_move_cursor(30, 1, -1);
    int refused_error = rt_get_error();
    int wide = rt_move_cursor(1, 81, -1);
    int visible_before = rt_move_cursor(12, 1, 1) >> 16;
    char line[96];
    std::snprintf(line, sizeof line, "placed %X kept %X refused %X/%d wide %X hidden-before %d", placed, kept_row,
                  refused, refused_error, wide, visible_before);
    print(line);
    finish();
}

// Four pages: text on each, shown one after the other on key presses.
void pages() {
    rt_clear_screen(0);
    print("page zero");
    for (int p = 1; p < 4; ++p) {
        rt_set_pages(p, -1);
        rt_clear_screen(0);
        print("page " + std::to_string(p) + " text");
    }
    int refused = rt_set_pages(5, 0);
    rt_set_pages(0, 0);
    print(refused == -1 ? " refused 5" : " took 5");
    for (int p = 1; p < 4; ++p) {
        rt_key_wait();
        rt_set_pages(-1, p);
    }
    rt_key_wait();
    rt_set_pages(0, 0);
    finish();
}

// The line editor on whatever is typed; the result in brackets.
void edit() {
    rt_clear_screen(0);
    StringDescriptor text{};
    const char *initial = std::getenv("VQ_EDIT_TEXT");
    if (initial) {
        rt_str_alloc(&text, static_cast<int32_t>(std::strlen(initial)));
        std::memcpy(text.data, initial, std::strlen(initial));
    }
    print("> ");
    rt_line_edit(&text, 0);
    print("\r\n[" + std::string(text.data ? text.data : "", static_cast<size_t>(VQ_STR_LENGTH(&text))) + "]\r\n");
    finish();
}

// Waits for keys until the close key; exits 0 then.
void close_key() {
    print("ready\r\n");
    for (;;) {
        int key = rt_key_wait();
        if (key == VQ_KEY_CLOSE) {
            print("close key\r\n");
            return;
        }
        if (key == 0) return;
    }
}

// The text mode that mode set-up returns to: 80 x 25 and cleared.
void mode_return() {
    rt_clear_screen(0);
    print("before graphics");
    gfx_screen(12, 0, 0, SF_NULL_DRIVER, 0);
    gfx_screen(0, 0, 0, 0, 0);
    int columns = 0, rows = 0;
    rt_get_text_size(&columns, &rows);
    print("text again " + std::to_string(columns) + "x" + std::to_string(rows));
    finish();
}

// Bytes for a standard output that is no terminal: control characters,
// print zones and numbers, exactly as printed.
void plain() {
    print("a\tb\r\nc\x07\x08\x0c\x01\x1b[31m\xff");
    rt_print_string(rt_str_from_cstr("zone"), VQ_PRINT_ZONE);
    rt_print_int(-42, VQ_PRINT_LINE_END);
    rt_move_cursor(3, 3, 1);
    rt_color(14, 1, 0);
    rt_clear_screen(0);
    print("end");
}

// A crash after the first key, by a fault (SIGSEGV) or by abort (SIGABRT).
void crash(bool fault) {
    print("ready\r\n");
    rt_key_wait();
    if (fault) {
        // A store to a read-only page: a real fault, which no sanitizer
        // reports before it happens.
        void *page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int *>(page) = 1;
    }
    std::abort();
}

// Prints where the terminal's cursor was, without clearing.
void where() {
    print("here");
    int column = 0, row = 0;
    rt_get_cursor(&column, &row);
    print(" " + std::to_string(row) + "," + std::to_string(column));
    finish();
}

// Code page 437 bytes: box drawing, blocks, accents.
void code_page() {
    rt_clear_screen(0);
    print("\xC9\xCD\xBB \xB0\xB1\xB2\xDB \x82\x85\x87 \x01\x03");
    finish();
}

}  // namespace

int main(int argc, char **argv) {
    rt_init(argc, argv, 0);
    std::string scenario = argc > 1 ? argv[1] : "keys";
    if (scenario == "keys") keys();
    else if (scenario == "reads") reads();
    else if (scenario == "wrap") wrap();
    else if (scenario == "view") view();
    else if (scenario == "clear") clear_modes();
    else if (scenario == "colours") colours();
    else if (scenario == "cursor") cursor();
    else if (scenario == "pages") pages();
    else if (scenario == "edit") edit();
    else if (scenario == "close") close_key();
    else if (scenario == "mode") mode_return();
    else if (scenario == "codepage") code_page();
    else if (scenario == "plain") plain();
    else if (scenario == "segv") crash(true);
    else if (scenario == "abort") crash(false);
    else if (scenario == "where") where();
    rt_end(0);
}

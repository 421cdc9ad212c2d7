// A console behind the hook slots, made of a CellScreen and the print engine,
// with keys fed from a list. It follows the contract both real consoles keep:
// printing through the engine with the text view rows, the owed line feed
// after a full bottom row, cursor placement that clears it, and the previous
// cursor visibility in bit 16 of a placement's result.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "cell_screen.h"
#include "rt/hooks.h"
#include "rt/print_engine.h"
#include "vq/vq.h"

using namespace vq;

class FakeConsole {
public:
    CellScreen screen;
    int col = 0, row = 0;  // 0-based
    bool wrap_pending = false;
    int visible = 1;
    std::deque<int> keys;
    int idle_polls_per_key = 0;  // key-waiting answers "no" this often first
    int sleeps = 0, sleep_ms_total = 0;
    std::string printed;  // every byte printed, in order
    std::function<void(FakeConsole &)> on_key_read;
    // Set when a reader asked for more keys than the test gave; it then gets
    // Enter, so that a faulty reader ends instead of waiting for ever.
    bool ran_dry = false;

    FakeConsole(int cols, int rows) : screen(cols, rows) {
        saved_ = rt_hooks();
        active() = this;
        RuntimeHooks &h = rt_hooks();
        h = RuntimeHooks{};
        h.print_bytes = &print_op;
        h.move_cursor = &move_op;
        h.get_cursor = [](int *c, int *r) {
            if (c) *c = active()->col + 1;
            if (r) *r = active()->row + 1;
        };
        h.cursor_col = [] { return active()->col + 1; };
        h.cursor_row = [] { return active()->row + 1; };
        h.get_text_size = [](int *c, int *r) {
            if (c) *c = active()->screen.cols;
            if (r) *r = active()->screen.rows;
        };
        h.view_changed = [] {};
        h.key_waiting = &key_waiting_op;
        h.key_read = &key_read_op;
        h.sleep = [](int ms) {
            ++active()->sleeps;
            active()->sleep_ms_total += ms;
        };
        rt_view_rows_forget();
    }

    ~FakeConsole() {
        rt_hooks() = saved_;
        rt_view_rows_forget();
        active() = nullptr;
    }

    FakeConsole(const FakeConsole &) = delete;
    FakeConsole &operator=(const FakeConsole &) = delete;

    void type(const std::string &s) {
        for (unsigned char c : s) keys.push_back(c);
    }

    // The screen's row r (0-based), with '.' for cells never written.
    std::string line(int r) const { return screen.row(r); }

private:
    RuntimeHooks saved_{};
    int idle_left_ = 0;

    static FakeConsole *&active() {
        static FakeConsole *console = nullptr;
        return console;
    }

    TextDevice device() {
        int first = 0, last = 0;
        rt_view_rows_get(&first, &last);
        return screen.device(0, first - 1, screen.cols - 1, last - 1, col, row);
    }

    static void print_op(const char *text, int32_t length, int flags) {
        FakeConsole &c = *active();
        if (length == 0 && !(flags & VQ_PRINT_SETTLE)) return;
        c.printed.append(text, static_cast<size_t>(length));
        TextDevice d = c.device();
        if (c.wrap_pending) {
            c.wrap_pending = false;
            d.cursor_col = 0;
            if (++d.cursor_row > d.text_view_bottom)
                d.scroll(&d, 0, d.text_view_top, d.text_view_right, d.text_view_bottom, 1);
        }
        print_text(&d, text, length, NEWLINE_RETURNS);
        if (d.cursor_col == 0 && d.cursor_row == d.text_view_bottom + 1) {
            c.wrap_pending = true;
            d.cursor_col = d.text_view_right;
            d.cursor_row = d.text_view_bottom;
        } else if (d.cursor_row > d.text_view_bottom) {
            d.scroll(&d, 0, d.text_view_top, d.text_view_right, d.text_view_bottom,
                     d.cursor_row - d.text_view_bottom);
        }
        c.col = d.cursor_col;
        c.row = d.cursor_row;
    }

    static int move_op(int r, int col, int visibility) {
        FakeConsole &c = *active();
        int before = c.visible;
        if (r >= 1) c.row = r - 1;
        if (col >= 1) c.col = col - 1;
        if (visibility >= 0) c.visible = visibility;
        c.wrap_pending = false;
        return ((c.row + 1) << 8 | (c.col + 1)) | before << 16;
    }

    static int key_waiting_op() {
        FakeConsole &c = *active();
        if (c.keys.empty()) {
            c.ran_dry = true;
            c.keys.push_back('\r');
        }
        if (c.idle_left_ < c.idle_polls_per_key) {
            ++c.idle_left_;
            return 0;
        }
        return 1;
    }

    static StringDescriptor *key_read_op() {
        FakeConsole &c = *active();
        if (c.keys.empty()) return rt_str_empty();
        c.idle_left_ = 0;
        if (c.on_key_read) c.on_key_read(c);
        int code = c.keys.front();
        c.keys.pop_front();
        StringDescriptor *s = rt_str_alloc_temp(nullptr, code > 255 ? 2 : 1);
        if (code > 255) {
            s->data[0] = static_cast<char>(255);
            s->data[1] = static_cast<char>(code >> 8);
        } else {
            s->data[0] = static_cast<char>(code);
        }
        return s;
    }
};

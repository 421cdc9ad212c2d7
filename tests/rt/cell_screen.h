// A screen of character cells behind a TextDevice, for testing the print
// engine and what is built on it. It records every write and scroll call so
// that tests can check how the engine cut its output.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "rt/print_engine.h"

using namespace vq;

// Cells start as '.', so tests can tell cells never touched from ones a scroll blanked to ' '.
// Every write and scroll is logged in call order. put never moves the cursor: only the engine and
// scroll_op change the device's position.
struct CellScreen {
    struct Write {
        int col, row;
        std::u16string units;
    };
    struct Scroll {
        int left, top, right, bottom, lines;
    };

    int cols, rows;
    std::vector<std::u16string> cells;
    std::vector<Write> writes;
    std::vector<Scroll> scrolls;
    // put compares this with the count of logged writes before logging anything, and -1 never
    // matches. A failed write is not logged, so the count stays where it is and every later write
    // fails too.
    int fail_after_writes = -1;  // the write that number returns 0
    // Cleared by any write of no units, or one whose last cell lies right of text_view_right;
    // nothing sets it back.
    bool checked_writes_fit = true;

    CellScreen(int c, int r) : cols(c), rows(r), cells(r, std::u16string(c, u'.')) {}

    TextDevice device(int left, int top, int right, int bottom, int col, int row) {
        TextDevice d{};
        d.handle = this;
        d.scroll = &CellScreen::scroll_op;
        d.write = &CellScreen::write_op;
        d.write_wide = &CellScreen::write_wide_op;
        d.text_view_left = left;
        d.text_view_top = top;
        d.text_view_right = right;
        d.text_view_bottom = bottom;
        d.cursor_col = col;
        d.cursor_row = row;
        return d;
    }

    // Row r as a narrow string ('.' where nothing was written).
    std::string row(int r) const {
        std::string s;
        // Each unit is cut to its low byte, so wide units can only be checked through writes.
        for (char16_t u : cells[r]) s += static_cast<char>(u);
        return s;
    }

    size_t written_units() const {
        size_t n = 0;
        for (const Write &w : writes) n += w.units.size();
        return n;
    }

private:
    static CellScreen &of(TextDevice *d) { return *static_cast<CellScreen *>(d->handle); }

    template <typename Unit>
    static int put(TextDevice *d, const Unit *units, int count) {
        CellScreen &s = of(d);
        if (s.fail_after_writes == static_cast<int>(s.writes.size())) return 0;
        Write w{d->cursor_col, d->cursor_row, {}};
        for (int i = 0; i < count; ++i)
            w.units += static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(units[i]));
        if (count < 1 || d->cursor_col + count - 1 > d->text_view_right) s.checked_writes_fit = false;
        // A write on a row outside the grid is only logged, and cells past the last column are
        // dropped, so tests can place the cursor off screen.
        if (d->cursor_row >= 0 && d->cursor_row < s.rows) {
            for (int i = 0; i < count && d->cursor_col + i < s.cols; ++i)
                s.cells[d->cursor_row][d->cursor_col + i] = w.units[i];
        }
        s.writes.push_back(w);
        return 1;
    }

    static int write_op(TextDevice *d, const char *b, int n) { return put(d, b, n); }
    static int write_wide_op(TextDevice *d, const uint16_t *u, int n) { return put(d, u, n); }

    static void scroll_op(TextDevice *d, int left, int top, int right, int bottom, int lines) {
        CellScreen &s = of(d);
        s.scrolls.push_back({left, top, right, bottom, lines});
        for (int r = top; r <= bottom; ++r) {
            for (int c = left; c <= right; ++c) {
                int from = r + lines;
                s.cells[r][c] = from <= bottom ? s.cells[from][c] : u' ';
            }
        }
        // The cursor lands on the region's bottom row and keeps its column.
        d->cursor_row = bottom;
    }
};

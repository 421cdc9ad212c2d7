// The console's screen on a terminal: a grid of cells per page, and the
// escape sequences that make the terminal show the page on display.
//
// Every change goes to the cells of the page it is made on; when that page
// is the one on display, the sequences that show the change are appended to
// an output buffer as well. The owner sends the buffer in one write when an
// operation is done, so a print is one write however many cells it touched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vq {

// One cell: a Unicode character of the basic plane and an attribute byte
// (bits 0-3 the foreground, 4-7 the background; in each nibble bit 0 is
// blue, bit 1 green, bit 2 red and bit 3 intensity).
struct TermCell {
    uint16_t ch;
    uint8_t attr;
};

class TermScreen {
public:
    static constexpr int PAGES = 4;
    static constexpr uint8_t DEFAULT_ATTR = 0x07;

    // utf8: the terminal takes UTF-8; otherwise characters go out as code
    // page 437 bytes.
    TermScreen(int columns, int rows, bool utf8);

    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // Changes the size of every page: cells inside both sizes are kept, new
    // cells are blank, cursors are brought inside.
    void resize(int columns, int rows);

    // Pages come into being on first use, blank, with a hidden cursor.
    bool page_exists(int page) const;
    void create_page(int page);
    int work_page() const { return work_; }
    int shown_page() const { return shown_; }
    void set_work_page(int page);
    // Shows another page: the terminal is redrawn from its cells.
    void show_page(int page);
    // Draws the shown page again, whatever the terminal shows now.
    void redraw();

    // The attribute that writes, scrolls and clears use.
    uint8_t attr() const { return attr_; }
    void set_attr(uint8_t attr) { attr_ = attr; }

    // The work page's cursor (0-based) and its visibility.
    int cursor_col() const;
    int cursor_row() const;
    bool cursor_visible() const;
    void set_cursor(int col, int row);
    void set_cursor_visible(bool visible);

    // Writes count characters from (col, row) on the work page, cut at the
    // right edge.
    void write(int col, int row, const uint16_t *chars, int count);
    // Moves rows top..bottom of the work page up by lines and blanks the
    // rows that became free; lines not below the height blanks them all.
    void scroll_up(int top, int bottom, int lines);
    // Blanks rows top..bottom of the work page.
    void clear_rows(int top, int bottom);

    const TermCell &cell(int page, int col, int row) const;

    // The sequences not yet sent; the shown page's cursor is placed first.
    std::string &pending_output();
    // The terminal's state is no longer known (it was written by someone
    // else, or resumed after a stop): the next output sets everything.
    void forget_terminal_state();

private:
    struct Page {
        std::vector<std::vector<TermCell>> rows;
        int cursor_col = 0, cursor_row = 0;
        bool cursor_visible = false;
    };
    static constexpr int UNKNOWN = -1;

    int columns_, rows_;
    bool utf8_;
    Page pages_[PAGES];
    bool exists_[PAGES] = {};
    int work_ = 0, shown_ = 0;
    uint8_t attr_ = DEFAULT_ATTR;
    std::string out_;
    // What the terminal is known to show: its cursor, attribute and cursor
    // visibility, UNKNOWN when not known.
    int term_col_ = UNKNOWN, term_row_ = UNKNOWN;
    int term_attr_ = UNKNOWN;
    int term_visible_ = UNKNOWN;

    Page &work() { return pages_[work_]; }
    bool work_shown() const { return work_ == shown_; }
    void blank(std::vector<TermCell> &row) const;
    void emit_move(int col, int row);
    void emit_attr(uint8_t attr);
    void emit_char(uint16_t ch);
    void emit_cells(int col, int row, const TermCell *cells, int count);
    void emit_visibility(bool visible);
    void emit_blank_rows(int top, int bottom);
};

}  // namespace vq

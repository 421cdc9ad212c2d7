// The console's screen operations: clearing, colours, the cursor, the text
// size, reading a cell back and the pages.
#include <string>

#include "host/clock.h"
#include "host/term/cp437.h"
#include "host/term/term_output.h"
#include "rt/console_terminal.h"
#include "rt/console_text.h"

namespace vq {

namespace {

// Mode 1 only follows the terminal's size and clears nothing; mode 2 and VQ_CLEAR_NO_ARGUMENT
// clear the text view's rows, and any other mode clears the whole screen.
constexpr int CLEAR_NOTHING = 1;
constexpr int CLEAR_TEXT_VIEW = 2;
// Flag bits for con_color: a set bit keeps that colour as it is.
constexpr int KEEP_FORE = 1;
constexpr int KEEP_BACK = 2;
constexpr int PAGES = TermScreen::PAGES;
// How long a resize request may take to show in the terminal's size.
constexpr int RESIZE_WAIT_MS = 150;
// The request is checked every 10 ms, at most 15 times within RESIZE_WAIT_MS.
constexpr int RESIZE_POLL_MS = 10;

// Going through con_terminal first starts the terminal and redraws after a resume.
TermScreen &screen() { return con_terminal().screen; }

// Asks the terminal to take the size (an xterm window operation; many
// terminals ignore it) and waits a little for the kernel to report it.
void request_terminal_size(int columns, int rows) {
    int now_columns = 0, now_rows = 0;
    if (term_output_size(&now_columns, &now_rows) && now_columns == columns && now_rows == rows) return;
    // Pending screen output goes out first, so the request follows it in the byte stream.
    con_flush();
    std::string request = "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
    term_output_write(request.data(), request.size());
    for (int waited = 0; waited < RESIZE_WAIT_MS; waited += RESIZE_POLL_MS) {
        host_system_clock().sleep_ms(RESIZE_POLL_MS);
        if (term_output_size(&now_columns, &now_rows) && now_columns == columns && now_rows == rows) return;
    }
}

// The work page is switched for the call so that the cursor is hidden on that page, then restored.
void hide_cursor_on(int page) {
    TermScreen &s = screen();
    int work = s.work_page();
    s.set_work_page(page);
    s.set_cursor_visible(false);
    s.set_work_page(work);
}

}  // namespace

void con_clear(int mode) {
    ConsoleTerminal &t = con_terminal();
    con_view_update();
    if (mode == CLEAR_NOTHING) return;
    // By default the whole screen, rows 0 to rows - 1.
    ConsoleViewRows rows{0, t.screen.rows() - 1};
    if (mode == CLEAR_TEXT_VIEW || mode == VQ_CLEAR_NO_ARGUMENT) rows = con_view_rows();
    t.screen.clear_rows(rows.top, rows.bottom);
    t.screen.set_cursor(0, rows.top);
    // The cursor left the full row that owed a line feed.
    t.wrap_pending = false;
    con_flush();
}

uint32_t con_color(uint32_t fore, uint32_t back, int flags) {
    ConsoleTerminal &t = con_terminal();
    // Returns the old colours packed: fore in the low bits, back from bit 16, so fore 7 and back 1
    // give 0x10007.
    uint32_t previous = t.fore | (t.back << 16);
    if (!(flags & KEEP_FORE)) t.fore = fore & 0x0F;
    if (!(flags & KEEP_BACK)) t.back = back & 0x0F;
    // The attribute byte holds fore in the low nibble and back in the high one: fore 14, back 1
    // gives 0x1E.
    t.screen.set_attr(static_cast<uint8_t>(t.fore + t.back * 16));
    return previous;
}

int con_move_cursor(int row, int column, int cursor_visibility) {
    ConsoleTerminal &t = con_terminal();
    con_view_update();
    int visible_before = t.screen.cursor_visible() ? 1 : 0;
    // Row and column are 1-based; a value below 1 keeps the cursor's current position on that
    // axis.
    int col = column >= 1 ? column - 1 : t.screen.cursor_col();
    int r = row >= 1 ? row - 1 : t.screen.cursor_row();
    t.screen.set_cursor(col, r);
    if (cursor_visibility >= 0) t.screen.set_cursor_visible(cursor_visibility != 0);
    t.wrap_pending = false;
    con_flush();
    int used_col = t.screen.cursor_col() + 1, used_row = t.screen.cursor_row() + 1;
    // Packs the 1-based column, the row shifted by 8 and the old visibility at bit 16: column 5,
    // row 3, visible gives 0x10305.
    return (used_col & 0xFF) | ((used_row & 0xFF) << 8) | (visible_before << 16);
}

int con_text_size(int columns, int rows) {
    ConsoleTerminal &t = con_terminal();
    // Without a terminal on output the size cannot change, so the answer is 0.
    if (!t.output_terminal) return 0;
    con_view_update();
    int width = columns > 0 ? columns : t.screen.columns();
    int height = rows > 0 ? rows : t.screen.rows();
    // Width in the low 16 bits, height above: 80 by 25 gives 80 | 25 << 16.
    int result = width | (height << 16);
    if (columns <= 0 && rows <= 0) return result;
    request_terminal_size(width, height);
    // The area is what the terminal really has, asked for or not.
    int real_columns = t.screen.columns(), real_rows = t.screen.rows();
    term_output_size(&real_columns, &real_rows);
    if (real_columns != t.screen.columns() || real_rows != t.screen.rows()) {
        t.screen.resize(real_columns, real_rows);
        t.screen.redraw();
    }
    // From here con_view_update stops following the terminal's size.
    t.area_frozen = true;
    con_flush();
    return result;
}

int con_cursor_col() { return screen().cursor_col() + 1; }
int con_cursor_row() { return screen().cursor_row() + 1; }

void con_get_cursor(int *column, int *row) {
    if (column) *column = con_cursor_col();
    if (row) *row = con_cursor_row();
}

void con_get_text_size(int *columns, int *rows) {
    con_view_update();
    if (columns) *columns = screen().columns();
    if (rows) *rows = screen().rows();
}

int con_read_screen(int column, int row, int colour_wanted) {
    TermScreen &s = screen();
    // Coordinates are 1-based; any cell off the screen reads as 0.
    if (column < 1 || column > s.columns() || row < 1 || row > s.rows()) return 0;
    const TermCell &cell = s.cell(s.work_page(), column - 1, row - 1);
    if (colour_wanted) return cell.attr;
    // The character comes back as its code page 437 byte, not its Unicode value.
    return cp437_from_unicode(cell.ch);
}

int con_set_pages(int work, int visible) {
    ConsoleTerminal &t = con_terminal();
    TermScreen &s = t.screen;
    // A page at or past PAGES fails with -1; a negative page leaves that choice unchanged.
    if (work >= PAGES || visible >= PAGES) return -1;
    // Old work page in the low byte, shown page in the next.
    int previous = s.work_page() | (s.shown_page() << 8);
    for (int page : {work, visible}) {
        // Pages are created the first time they are named.
        if (page >= 0 && !s.page_exists(page)) s.create_page(page);
    }
    if (work >= 0 && work != s.work_page()) {
        s.set_work_page(work);
        if (work != s.shown_page()) hide_cursor_on(work);
    }
    if (visible >= 0 && visible != s.shown_page()) {
        s.show_page(visible);
        // A work page that is not the shown one is drawn off screen, so no cursor shows on either
        // page.
        if (visible != s.work_page()) {
            hide_cursor_on(s.work_page());
            hide_cursor_on(visible);
        }
    }
    con_flush();
    return previous;
}

bool con_wrap_pending() { return con_terminal().wrap_pending; }

}  // namespace vq

#include "host/term/term_screen.h"

#include <algorithm>
#include <charconv>

#include "host/term/cp437.h"

namespace vq {

namespace {

constexpr uint16_t SPACE = 0x20;

// The attribute nibble has red in bit 2 and blue in bit 0; the terminal's
// colour numbers the other way round.
int ansi_colour(int nibble) { return ((nibble & 1) << 2) | (nibble & 2) | ((nibble & 4) >> 2); }

void append_number(std::string &out, int value) {
    char digits[12];
    char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// What a cell may hold: a character the terminal draws, never one it acts
// on. Control codes become their code page 437 glyphs, the C1 range '?'.
uint16_t displayable(uint16_t ch) {
    if (ch < 0x20) return static_cast<uint16_t>(cp437_to_unicode(static_cast<uint8_t>(ch)));
    if (ch == 0x7F) return static_cast<uint16_t>(cp437_to_unicode(0x7F));
    if (ch >= 0x80 && ch < 0xA0) return '?';
    if (ch >= 0xD800 && ch <= 0xDFFF) return 0xFFFD;
    return ch;
}

const TermCell blank_cell{SPACE, TermScreen::DEFAULT_ATTR};

}  // namespace

TermScreen::TermScreen(int columns, int rows, bool utf8)
    : columns_(std::max(columns, 1)), rows_(std::max(rows, 1)), utf8_(utf8) {
    create_page(0);
    pages_[0].cursor_visible = true;
}

void TermScreen::blank(std::vector<TermCell> &row) const { std::fill(row.begin(), row.end(), TermCell{SPACE, attr_}); }

void TermScreen::resize(int columns, int rows) {
    columns_ = std::max(columns, 1);
    rows_ = std::max(rows, 1);
    for (int p = 0; p < PAGES; ++p) {
        if (!exists_[p]) continue;
        Page &page = pages_[p];
        page.rows.resize(static_cast<size_t>(rows_));
        for (auto &row : page.rows) row.resize(static_cast<size_t>(columns_), blank_cell);
        page.cursor_col = std::min(page.cursor_col, columns_ - 1);
        page.cursor_row = std::min(page.cursor_row, rows_ - 1);
    }
    forget_terminal_state();
}

bool TermScreen::page_exists(int page) const { return page >= 0 && page < PAGES && exists_[page]; }

void TermScreen::create_page(int page) {
    if (page < 0 || page >= PAGES || exists_[page]) return;
    exists_[page] = true;
    Page &p = pages_[page];
    p.rows.assign(static_cast<size_t>(rows_), std::vector<TermCell>(static_cast<size_t>(columns_), blank_cell));
    p.cursor_col = p.cursor_row = 0;
    p.cursor_visible = true;
}

void TermScreen::set_work_page(int page) {
    if (page_exists(page)) work_ = page;
}

void TermScreen::show_page(int page) {
    if (!page_exists(page) || page == shown_) return;
    shown_ = page;
    redraw();
}

void TermScreen::redraw() {
    const Page &page = pages_[shown_];
    for (int row = 0; row < rows_; ++row) emit_cells(0, row, page.rows[static_cast<size_t>(row)].data(), columns_);
}

int TermScreen::cursor_col() const { return pages_[work_].cursor_col; }
int TermScreen::cursor_row() const { return pages_[work_].cursor_row; }
bool TermScreen::cursor_visible() const { return pages_[work_].cursor_visible; }

void TermScreen::set_cursor(int col, int row) {
    work().cursor_col = std::clamp(col, 0, columns_ - 1);
    work().cursor_row = std::clamp(row, 0, rows_ - 1);
}

void TermScreen::set_cursor_visible(bool visible) { work().cursor_visible = visible; }

void TermScreen::write(int col, int row, const uint16_t *chars, int count) {
    if (row < 0 || row >= rows_ || col < 0 || col >= columns_ || count <= 0) return;
    count = std::min(count, columns_ - col);
    TermCell *cells = work().rows[static_cast<size_t>(row)].data() + col;
    for (int i = 0; i < count; ++i) cells[i] = {displayable(chars[i]), attr_};
    if (work_shown()) emit_cells(col, row, cells, count);
}

void TermScreen::scroll_up(int top, int bottom, int lines) {
    top = std::max(top, 0);
    bottom = std::min(bottom, rows_ - 1);
    if (bottom < top || lines <= 0) return;
    if (lines > bottom - top) {
        clear_rows(top, bottom);
        return;
    }
    auto &rows = work().rows;
    std::rotate(rows.begin() + top, rows.begin() + top + lines, rows.begin() + bottom + 1);
    for (int row = bottom - lines + 1; row <= bottom; ++row) blank(rows[static_cast<size_t>(row)]);
    if (!work_shown()) return;
    // Line feeds on the last row of a scroll region move the region's rows
    // up and give the new rows the current background, as a blank cell here
    // has it; with the region over the whole screen the terminal also keeps
    // the rows that left the top in its history.
    emit_attr(attr_);
    out_ += "\x1b[";
    append_number(out_, top + 1);
    out_ += ';';
    append_number(out_, bottom + 1);
    out_ += "r\x1b[";
    append_number(out_, bottom + 1);
    out_ += ";1H";
    out_.append(static_cast<size_t>(lines), '\n');
    out_ += "\x1b[r";
    term_col_ = term_row_ = UNKNOWN;
}

void TermScreen::clear_rows(int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, rows_ - 1);
    auto &rows = work().rows;
    for (int row = top; row <= bottom; ++row) blank(rows[static_cast<size_t>(row)]);
    if (work_shown()) emit_blank_rows(top, bottom);
}

const TermCell &TermScreen::cell(int page, int col, int row) const {
    if (!page_exists(page) || col < 0 || col >= columns_ || row < 0 || row >= rows_) return blank_cell;
    return pages_[page].rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

std::string &TermScreen::pending_output() {
    const Page &page = pages_[shown_];
    emit_move(page.cursor_col, page.cursor_row);
    emit_visibility(page.cursor_visible);
    return out_;
}

void TermScreen::forget_terminal_state() {
    term_col_ = term_row_ = term_attr_ = term_visible_ = UNKNOWN;
}

void TermScreen::emit_move(int col, int row) {
    if (col == term_col_ && row == term_row_) return;
    out_ += "\x1b[";
    append_number(out_, row + 1);
    out_ += ';';
    append_number(out_, col + 1);
    out_ += 'H';
    term_col_ = col;
    term_row_ = row;
}

void TermScreen::emit_attr(uint8_t attr) {
    if (attr == term_attr_) return;
    int fore = attr & 0x0F, back = attr >> 4;
    out_ += "\x1b[";
    append_number(out_, (fore & 8 ? 90 : 30) + ansi_colour(fore));
    out_ += ';';
    append_number(out_, (back & 8 ? 100 : 40) + ansi_colour(back));
    out_ += 'm';
    term_attr_ = attr;
}

// Without UTF-8 the terminal gets the code page 437 byte; bytes it would
// take as control codes (C0, DEL and the C1 range) show as '?'.
void TermScreen::emit_char(uint16_t ch) {
    if (ch >= 0x20 && ch < 0x7F) {
        out_ += static_cast<char>(ch);
        return;
    }
    if (utf8_) {
        char bytes[4];
        out_.append(bytes, utf8_encode(ch, bytes));
        return;
    }
    uint8_t byte = cp437_from_unicode(ch);
    out_ += static_cast<char>(byte < 0xA0 && (byte < 0x20 || byte >= 0x7F) ? '?' : byte);
}

void TermScreen::emit_cells(int col, int row, const TermCell *cells, int count) {
    emit_move(col, row);
    for (int i = 0; i < count; ++i) {
        emit_attr(cells[i].attr);
        emit_char(cells[i].ch);
    }
    term_col_ += count;
    // After the last column the terminal holds its cursor there with a wrap
    // owed, which terminals settle differently: place it anew next time.
    if (term_col_ >= columns_) term_col_ = term_row_ = UNKNOWN;
}

void TermScreen::emit_visibility(bool visible) {
    if (term_visible_ == static_cast<int>(visible)) return;
    out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
    term_visible_ = visible;
}

void TermScreen::emit_blank_rows(int top, int bottom) {
    emit_attr(attr_);
    for (int row = top; row <= bottom; ++row) {
        emit_move(0, row);
        out_ += "\x1b[2K";
    }
}

}  // namespace vq

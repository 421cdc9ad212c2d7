// The line editor both consoles share. It works only through the console
// front-ends (print, cursor, text size, keys, sleep), so it edits on whatever
// screen is active: the terminal in text mode, the graphics text console in a
// graphics mode.
//
// The text occupies consecutive cells from the cell where the edit started,
// wrapping at the screen width. The editor keeps that start cell up to date
// itself: whenever something it prints runs past the view's last row, the
// console scrolls, and the start cell moves up by as many rows.
#include <cstring>

#include "rt/bell.h"
#include "rt/print_engine.h"
#include "rt/runtime.h"

namespace vq {

namespace {

constexpr int KEY_LINE_FEED = 10;
constexpr int KEY_ENTER = 13;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ESC = 27;
constexpr int KEY_HOME = VQ_KEY_EXTENDED(0x47);
constexpr int KEY_UP = VQ_KEY_EXTENDED(0x48);
constexpr int KEY_LEFT = VQ_KEY_EXTENDED(0x4B);
constexpr int KEY_RIGHT = VQ_KEY_EXTENDED(0x4D);
constexpr int KEY_END = VQ_KEY_EXTENDED(0x4F);
constexpr int KEY_DOWN = VQ_KEY_EXTENDED(0x50);
constexpr int KEY_DELETE = VQ_KEY_EXTENDED(0x53);

constexpr int INPUT_ENDED = -1;
constexpr int POLL_MS = 25;
constexpr int TAB_STOP = 8;
// Shown at the edit position when the caller asked for it: the graphics
// console draws this byte as an underline.
constexpr char POSITION_MARK = static_cast<char>(255);

constexpr int CURSOR_KEEP = -1;
constexpr int CURSOR_HIDDEN = 0;
constexpr int CURSOR_SHOWN = 1;

// Polls for a key, then reads it; a two-byte answer 255, E is the extended
// key (E << 8) | 0xFF; an empty answer is 0. Returns INPUT_ENDED when no key
// will ever come: a closed standard input, or a lost display whose close key
// stays waiting, which the editor ignores and would otherwise read for ever
// without a pause.
int wait_for_key() {
    while (!rt_key_waiting()) {
        if (rt_input_ended()) return INPUT_ENDED;
        rt_sleep(POLL_MS);
    }
    StringDescriptor *key = rt_key_read();
    int code = 0;
    if (key && key->data) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(key->data);
        int length = VQ_STR_LENGTH(key);
        if (length == 1) code = bytes[0];
        else if (length == 2 && bytes[0] == 255) code = VQ_KEY_EXTENDED(bytes[1]);
    }
    rt_str_release_temp(key);
    if (code == VQ_KEY_CLOSE && rt_input_ended()) return INPUT_ENDED;
    return code;
}

class LineEditor {
public:
    LineEditor(StringDescriptor *text, int show_position)
        : text_(text), show_position_(show_position) {
        length_ = VQ_STR_LENGTH(text_);
        rt_get_text_size(&width_, nullptr);
        if (width_ < 1) width_ = 1;
        rt_view_rows_get(&first_row_, &last_row_);
        rt_get_cursor(&start_col_, &start_row_);
    }

    void run() {
        int visibility = (rt_move_cursor(0, 0, CURSOR_HIDDEN) >> 16) & 1;
        print_from(0, 0);
        if (!show_position_) rt_move_cursor(0, 0, CURSOR_SHOWN);
        position_ = length_;
        place(position_);
        for (;;) {
            int key = next_key();
            if (key == KEY_ENTER || key == KEY_LINE_FEED || key == INPUT_ENDED) break;
            act(key);
        }
        place(length_);
        rt_move_cursor(0, 0, visibility);
    }

private:
    StringDescriptor *text_;
    int show_position_;
    int length_ = 0;
    int position_ = 0;
    int width_ = 80;
    int first_row_ = 1, last_row_ = 25;
    int start_col_ = 1, start_row_ = 1;  // the cell of text position 0, 1-based

    int row_of(int p) const { return start_row_ + (start_col_ - 1 + p) / width_; }
    int col_of(int p) const { return (start_col_ - 1 + p) % width_ + 1; }

    // Puts the cursor on the cell of text position p. A cell below the view
    // is reached by scrolling: CR LF on the last row moves everything up one.
    void place(int p) {
        while (row_of(p) > last_row_) {
            rt_move_cursor(last_row_, 0, CURSOR_KEEP);
            rt_print_bytes("\r\n", 2, 0);
            --start_row_;
        }
        // Text scrolled out above the view has no cell left; its positions
        // are shown on the view's first row rather than nowhere.
        int row = row_of(p) < first_row_ ? first_row_ : row_of(p);
        rt_move_cursor(row, col_of(p), CURSOR_KEEP);
    }

    void put(const char *bytes, int count) {
        if (count > 0) rt_print_bytes(bytes, count, 0);
    }

    // Prints the text from position p to its end, then `blanks` spaces over
    // cells that deleted characters left behind. The print scrolls once for
    // every row it runs past the view's last row.
    void print_from(int p, int blanks) {
        put(text_->data + p, length_ - p);
        for (int i = 0; i < blanks; ++i) put(" ", 1);
        int count = length_ - p + blanks;
        if (count <= 0) return;
        int last_printed_row = row_of(p + count - 1);
        if (last_printed_row > last_row_) start_row_ -= last_printed_row - last_row_;
    }

    int next_key() {
        if (!show_position_) return wait_for_key();
        place(position_);
        put(&POSITION_MARK, 1);
        int key = wait_for_key();
        place(position_);
        put(position_ < length_ ? text_->data + position_ : " ", 1);
        place(position_);
        return key;
    }

    void set_length(int length) {
        length_ = length;
        text_->length = static_cast<int32_t>((static_cast<uint32_t>(text_->length) & VQ_STR_TEMP) |
                                             static_cast<uint32_t>(length));
        if (text_->data && text_->capacity >= length) text_->data[length] = '\0';
    }

    void erase(int p, int n) {
        if (n <= 0) return;
        std::memmove(text_->data + p, text_->data + p + n, static_cast<size_t>(length_ - p - n));
        set_length(length_ - n);
        place(p);
        print_from(p, n);
        position_ = p;
        place(position_);
    }

    void insert(char c, int n) {
        if (!rt_str_reserve(text_, length_ + n, 1)) return;
        char *at = text_->data + position_;
        std::memmove(at + n, at, static_cast<size_t>(length_ - position_));
        std::memset(at, c, static_cast<size_t>(n));
        set_length(length_ + n);
        place(position_);
        print_from(position_, 0);
        position_ += n;
        place(position_);
    }

    void move_to(int p) {
        position_ = p;
        place(position_);
    }

    void act(int key) {
        switch (key) {
        case KEY_LEFT: if (position_ > 0) move_to(position_ - 1); return;
        case KEY_RIGHT: if (position_ < length_) move_to(position_ + 1); return;
        case KEY_HOME: move_to(0); return;
        case KEY_END: move_to(length_); return;
        case KEY_UP: if (position_ - width_ >= 0) move_to(position_ - width_); return;
        case KEY_DOWN: if (position_ + width_ <= length_) move_to(position_ + width_); return;
        case KEY_BACKSPACE: if (position_ > 0) erase(position_ - 1, 1); return;
        case KEY_DELETE:
            if (position_ < length_) erase(position_, 1);
            else beep();
            return;
        case KEY_ESC: erase(0, length_); return;
        case KEY_TAB: insert(' ', TAB_STOP - position_ % TAB_STOP); return;
        default:
            if (key >= 32 && key <= 255) insert(static_cast<char>(key), 1);
            return;
        }
    }
};

}  // namespace

extern "C" void rt_line_edit(StringDescriptor *text, int show_position) {
    if (!text) return;
    LineEditor(text, show_position).run();
}

}  // namespace vq

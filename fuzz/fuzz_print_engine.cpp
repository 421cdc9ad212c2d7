// The print engine with any text view, any cursor, any bytes (or 16-bit
// units) and either line-feed rule, on a device that checks what the engine
// promises it: every piece is shown on one line inside the view's columns,
// a scroll moves at least one line and is asked for only below the view,
// and a view without a lower limit never scrolls.
//
// Input: 6 int16 values (left, top, right, bottom, cursor column, cursor
// row; a bottom of -1 means no lower limit), one byte of options (bit 0 the
// line-feed rule, bit 1 16-bit units, bits 2-7 the write that fails, 0 for
// none), then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "rt/bell.h"
#include "rt/print_engine.h"

namespace {

using vq::TextDevice;

struct Watch {
    int writes = 0;
    int failing_write = 0;  // 1-based; 0 for none
};
Watch watch;

void check_piece(const TextDevice *d, int count) {
    fuzz_check(count >= 1, "a piece has units");
    fuzz_check(d->cursor_col >= d->text_view_left, "a piece starts inside the view");
    fuzz_check(int64_t{d->cursor_col} + count - 1 <= d->text_view_right, "a piece ends inside the view");
    fuzz_check(d->text_view_bottom == -1 || d->cursor_row <= d->text_view_bottom,
               "nothing is shown below the view");
}

int answer() { return ++watch.writes == watch.failing_write ? 0 : 1; }

template <typename Unit>
int show(const Unit *units, int count) {
    // Every unit is read, as a real device reads them.
    volatile Unit sink = 0;
    for (int i = 0; i < count; ++i) sink = sink ^ units[i];
    return answer();
}

int write_bytes(TextDevice *d, const char *bytes, int count) {
    check_piece(d, count);
    return show(bytes, count);
}

int write_units(TextDevice *d, const uint16_t *units, int count) {
    check_piece(d, count);
    return show(units, count);
}

void scroll(TextDevice *d, int left, int top, int right, int bottom, int lines) {
    fuzz_check(d->text_view_bottom != -1, "a view without a lower limit never scrolls");
    fuzz_check(lines >= 1, "a scroll moves at least one line");
    fuzz_check(left == d->text_view_left && top == d->text_view_top && right == d->text_view_right &&
                   bottom == d->text_view_bottom,
               "a scroll covers the view");
    d->cursor_row = bottom;
}

int16_t int16_at(const uint8_t *at) {
    int16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

void silent_bell() {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A bell byte rings this instead of the terminal.
    static const bool bell_silenced = (vq::beep_set_window_bell(silent_bell), true);
    (void)bell_silenced;
    if (size < 13) return 0;
    TextDevice d{};
    d.scroll = scroll;
    d.write = write_bytes;
    d.write_wide = write_units;
    d.text_view_left = int16_at(data);
    d.text_view_top = int16_at(data + 2);
    d.text_view_right = int16_at(data + 4);
    d.text_view_bottom = int16_at(data + 6);
    d.cursor_col = int16_at(data + 8);
    d.cursor_row = int16_at(data + 10);
    const int newline_returns = data[12] & 1;
    const bool wide = data[12] & 2;
    watch = Watch{0, data[12] >> 2};
    data += 13;
    size -= 13;
    if (wide) {
        std::vector<uint16_t> units(size / 2);
        if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
        vq::print_text_wide(&d, units.data(), static_cast<int32_t>(units.size()), newline_returns);
    } else {
        vq::print_text(&d, reinterpret_cast<const char *>(data), static_cast<int32_t>(size), newline_returns);
    }
    return 0;
}

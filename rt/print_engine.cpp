// The print engine: one algorithm for 8-bit bytes and 16-bit units.
//
// The engine predicts where the cursor will be while it collects printable
// units into a run, and hands the run to write_run only before a cursor move,
// when the run is full, and at the end. write_run is where wrapping and the
// lazy scroll happen: filling the last cell of the bottom row leaves the
// cursor one row below the view, and the scroll waits until something is
// actually shown there (or until the print ends on a cursor move).
#include "rt/print_engine.h"

#include "rt/bell.h"

namespace vq {

namespace {

constexpr int BELL = 7;
constexpr int BACKSPACE = 8;
constexpr int TAB = 9;
constexpr int LINE_FEED = 10;
constexpr int CARRIAGE_RETURN = 13;
constexpr int TAB_STOP = 8;

int device_write(TextDevice *device, const char *bytes, int count) {
    return device->write(device, bytes, count);
}

// A device without wide output shows nothing wide and stops the print, the
// same as a failing write.
int device_write(TextDevice *device, const uint16_t *units, int count) {
    return device->write_wide ? device->write_wide(device, units, count) : 0;
}

bool below_view(const TextDevice *device, int row) {
    return device->text_view_bottom != -1 && row > device->text_view_bottom;
}

void scroll_to_cursor(TextDevice *device) {
    device->scroll(device, device->text_view_left, device->text_view_top, device->text_view_right,
                   device->text_view_bottom, device->cursor_row - device->text_view_bottom);
}

int view_width(const TextDevice *device) {
    return device->text_view_right - device->text_view_left + 1;
}

// A cursor outside the view's columns would make the room on its line
// negative or let a piece run past the right edge; it is brought back into
// the view the way a wrap would have placed it.
void bring_cursor_into_columns(TextDevice *device) {
    if (device->cursor_col < device->text_view_left) device->cursor_col = device->text_view_left;
    if (device->cursor_col > device->text_view_right) {
        device->cursor_col = device->text_view_left;
        ++device->cursor_row;
    }
}

template <typename Unit>
int write_run_units(TextDevice *device, const Unit *units, int32_t count) {
    int result = 1;
    if (view_width(device) <= 0) return 0;
    bring_cursor_into_columns(device);
    while (count > 0) {
        int room = device->text_view_right - device->cursor_col + 1;
        int piece = count < room ? static_cast<int>(count) : room;
        if (below_view(device, device->cursor_row)) scroll_to_cursor(device);
        result = device_write(device, units, piece);
        if (result != 1) return result;
        units += piece;
        count -= piece;
        device->cursor_col += piece;
        if (device->cursor_col == device->text_view_right + 1) {
            device->cursor_col = device->text_view_left;
            ++device->cursor_row;
        }
    }
    return result;
}

// A print in progress: the pending run and the predicted cursor.
template <typename Unit>
struct PrintJob {
    TextDevice *device;
    Unit run[PRINT_RUN_SIZE];
    int run_length = 0;
    int column;
    int row;
    bool last_was_move = false;
    bool failed = false;

    explicit PrintJob(TextDevice *d) : device(d), column(d->cursor_col), row(d->cursor_row) {}

    void flush() {
        if (run_length == 0) return;
        int result = write_run_units(device, run, run_length);
        run_length = 0;
        if (result != 1) failed = true;
    }

    // Column and row are deltas from the predicted cursor; they are added to
    // the device's cursor, whose row a lazy scroll may have changed.
    void move(int columns, int rows) {
        flush();
        if (failed) return;
        device->cursor_col += columns;
        device->cursor_row += rows;
        column = device->cursor_col;
        row = device->cursor_row;
        last_was_move = true;
    }

    void add_printable(Unit unit, int n) {
        if (run_length + n > PRINT_RUN_SIZE) flush();
        if (failed) return;
        for (int i = 0; i < n; ++i) run[run_length++] = unit;
        column += n;
        if (column > device->text_view_right) {
            int width = view_width(device);
            int offset = column - device->text_view_left;
            row += offset / width;
            column = offset % width + device->text_view_left;
        }
        last_was_move = false;
    }

    void take(Unit unit, int newline_returns) {
        int left = device->text_view_left;
        switch (unit) {
        case BELL: beep(); break;
        case BACKSPACE: move(column > left ? -1 : 0, 0); break;
        case TAB: {
            int offset = column - left;
            add_printable(static_cast<Unit>(' '), ((offset + TAB_STOP) & ~(TAB_STOP - 1)) - offset);
            break;
        }
        case LINE_FEED: move(newline_returns ? left - column : 0, 1); break;
        case CARRIAGE_RETURN: move(left - column, 0); break;
        default: add_printable(unit, 1); break;
        }
    }

    void finish() {
        if (failed) return;
        if (run_length > 0) {
            flush();
        } else if (last_was_move && below_view(device, device->cursor_row)) {
            scroll_to_cursor(device);
        }
    }
};

template <typename Unit>
void print_units(TextDevice *device, const Unit *units, int32_t length, int newline_returns) {
    if (!units || length <= 0 || view_width(device) <= 0) return;
    // The run lives on this call's stack, so a print from inside a device
    // operation (a bell, a nested print) cannot disturb the outer one.
    PrintJob<Unit> job(device);
    for (int32_t i = 0; i < length && !job.failed; ++i) job.take(units[i], newline_returns);
    job.finish();
}

}  // namespace

void print_text(TextDevice *device, const char *bytes, int32_t length, int newline_returns) {
    print_units(device, bytes, length, newline_returns);
}

void print_text_wide(TextDevice *device, const uint16_t *units, int32_t length,
                     int newline_returns) {
    print_units(device, units, length, newline_returns);
}

int write_run(TextDevice *device, const char *bytes, int32_t count) {
    return write_run_units(device, bytes, count);
}

int write_run_wide(TextDevice *device, const uint16_t *units, int32_t count) {
    return write_run_units(device, units, count);
}


}  // namespace vq

// The console-level front-ends: each calls its hook slot when a graphics mode
// has filled it and the console version otherwise. rt_sleep lives with sleep
// and the timer, rt_move_cursor with the print layer.
#include <initializer_list>

#include "rt/console_text.h"
#include "rt/runtime.h"

namespace vq {

namespace {

template <typename Slot, typename Fallback, typename... Args>
auto dispatch(Slot slot, Fallback fallback, Args... args) {
    return slot ? slot(args...) : fallback(args...);
}

}  // namespace

extern "C" StringDescriptor *rt_key_read(void) { return dispatch(rt_hooks().key_read, con_key_read); }
extern "C" int rt_key_wait(void) { return dispatch(rt_hooks().key_wait, con_key_wait); }
extern "C" int rt_key_waiting(void) { return dispatch(rt_hooks().key_waiting, con_key_waiting); }

extern "C" uint32_t rt_color(uint32_t fore, uint32_t back, int flags) {
    return dispatch(rt_hooks().color, con_color, fore, back, flags);
}

extern "C" void rt_clear_screen(int mode) {
    rt_console_device_init();
    dispatch(rt_hooks().clear_screen, con_clear, mode);
    rt_set_console_column(0);
}

// rt_move_cursor checks its arguments and keeps the print column; it lives
// with the print layer (print_layer.cpp).

// A positive column count also becomes the console's line width, and any
// change resets the text view to the new size; only a pure query (both
// arguments 0 or below) reports the slot's answer.
extern "C" int rt_text_size(int columns, int rows) {
    rt_console_device_init();
    int result = dispatch(rt_hooks().text_size, con_text_size, columns, rows);
    if (columns > 0) rt_console_device().line_width = columns;
    if (columns > 0 || rows > 0) {
        rt_text_view(0, 0, 1);
        return 0;
    }
    return result;
}

extern "C" int rt_cursor_col(void) { return dispatch(rt_hooks().cursor_col, con_cursor_col); }
extern "C" int rt_cursor_row(void) { return dispatch(rt_hooks().cursor_row, con_cursor_row); }

extern "C" void rt_get_cursor(int *column, int *row) {
    dispatch(rt_hooks().get_cursor, con_get_cursor, column, row);
}

extern "C" void rt_get_text_size(int *columns, int *rows) {
    dispatch(rt_hooks().get_text_size, con_get_text_size, columns, rows);
}

extern "C" void rt_print_bytes(const char *text, int32_t length, int flags) {
    dispatch(rt_hooks().print_bytes, con_print, text, length, flags);
}

extern "C" void rt_print_wide(const uint16_t *text, int32_t length, int flags) {
    dispatch(rt_hooks().print_wide, con_print_wide, text, length, flags);
}

extern "C" int rt_key_down(int scan_code) {
    return dispatch(rt_hooks().key_down, rt_console_key_down, scan_code);
}

// The operations below have no console version: without a graphics mode
// they report failure the way their graphics versions do.
extern "C" int rt_get_mouse(int *x, int *y, int *wheel, int *buttons, int *clip) {
    if (rt_hooks().get_mouse) return rt_hooks().get_mouse(x, y, wheel, buttons, clip);
    for (int *out : {x, y, wheel, buttons, clip}) {
        if (out) *out = -1;
    }
    return rt_set_error(VQ_ERR_FAILED);
}

extern "C" int rt_set_mouse(int x, int y, int cursor, int clip) {
    if (rt_hooks().set_mouse) return rt_hooks().set_mouse(x, y, cursor, clip);
    return rt_set_error(VQ_ERR_FAILED);
}

extern "C" int rt_port_in(int port) { return rt_hooks().port_in ? rt_hooks().port_in(port) : -1; }

extern "C" int rt_port_out(int port, int value) {
    return rt_hooks().port_out ? rt_hooks().port_out(port, value) : -1;
}

extern "C" int rt_read_screen(int column, int row, int colour_wanted) {
    return dispatch(rt_hooks().read_screen, con_read_screen, column, row, colour_wanted);
}

extern "C" int rt_copy_page(int source, int destination) {
    if (rt_hooks().copy_page) return rt_hooks().copy_page(source, destination);
    return rt_set_error(VQ_ERR_FAILED);
}

// The console has at most five pages; without a graphics mode a higher page
// number is refused before the console sees it.
extern "C" int rt_set_pages(int work, int visible) {
    rt_console_device_init();
    if (rt_hooks().set_pages) return rt_hooks().set_pages(work, visible);
    if (work > 4 || visible > 4) return -1;
    return con_set_pages(work, visible);
}

// A terminal reports no held keys, and there is no console window whose
// focus could be asked; so no key reads as held.
extern "C" int rt_console_key_down(int) { return 0; }

}  // namespace vq

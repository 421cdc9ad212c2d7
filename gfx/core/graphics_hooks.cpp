// The graphics versions of the 27 console-level operations, installed all at
// once by a graphics mode set and removed all at once by text mode.
#include "gfx/core/graphics_hooks.h"

#include "gfx/console/keybuffer.h"
#include "gfx/console/text_cells.h"
#include "gfx/console/text_console.h"
#include "rt/hooks.h"
#include "vq/vq.h"

namespace vq {

namespace {

// The console's view-changed notice: the graphics console reads the text
// view when it prints, so there is nothing to do.
void view_changed() {}
// The reserved query answers 0 in graphics mode.
int reserved_query() { return 0; }

const RuntimeHooks graphics_hooks{
    .key_read = gfx_key_read,
    .key_wait = gfx_key_wait,
    .key_waiting = gfx_key_waiting,
    .clear_screen = gfx_clear,
    .color = gfx_color,
    .move_cursor = gfx_move_cursor,
    .text_size = gfx_text_size,
    .cursor_col = gfx_cursor_col,
    .cursor_row = gfx_cursor_row,
    .get_cursor = gfx_get_cursor,
    .get_text_size = gfx_get_text_size,
    .print_bytes = gfx_print,
    .print_wide = gfx_print_wide,
    .read_string = gfx_read_string,
    .key_down = gfx_key_down,
    .get_mouse = gfx_get_mouse,
    .set_mouse = gfx_set_mouse,
    .port_in = gfx_port_in,
    .port_out = dac_port_write,
    .view_changed = view_changed,
    .read_line = gfx_read_line,
    .read_line_wide = gfx_read_line_wide,
    .read_screen = gfx_read_screen,
    .sleep = gfx_sleep,
    .reserved_query = reserved_query,
    .copy_page = copy_page,
    .set_pages = set_pages,
};

}  // namespace

void install_graphics_hooks() {
    rt_hooks() = graphics_hooks;
    rt_set_graphics_input_ended(keybuffer_close_held);
}
void remove_graphics_hooks() {
    rt_hooks() = RuntimeHooks{};
    rt_set_graphics_input_ended(nullptr);
}

}  // namespace vq

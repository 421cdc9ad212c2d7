/*
 * Holds the one layer record, the mouse record and the installed platform services as static
 * instances reached through accessors. Installing copies the host's record and gives each empty
 * slot listed below a default that does nothing or answers zero, so those slots need no null
 * check.
 */
#include "gfx/drivers/window_layer.h"

#include "gfx/console/key_translate.h"

namespace vq {

namespace {

WindowLayer layer{};
WindowMouse mouse{};

// Defaults for the slots a host leaves empty: do nothing, answer 0.
void no_keyboard_state(uint8_t *state) {
    for (int i = 0; i < 256; ++i) state[i] = 0;
}
int no_key_character(int, int, const uint8_t *) { return 0; }
void no_cursor_position(int32_t *x, int32_t *y) { *x = *y = 0; }
ScreenRect no_client_rect() { return {}; }
// The point always counts as over the layer's own window, so the leave emulation then depends only
// on the client rectangle.
uintptr_t own_window_at(int32_t, int32_t) { return layer.window; }
void no_point_change(int32_t *, int32_t *) {}
void no_move(int32_t, int32_t) {}
void no_cursor_shape(PointerShape) {}
void nothing() {}
int no_capture() { return 0; }
void no_timer_start(int, int, void (*)()) {}
void no_timer_stop(int) {}
void no_post(uint32_t, uint32_t, int32_t) {}
intptr_t no_default_processing(uintptr_t, uint32_t, uint32_t, int32_t) { return 0; }

template <typename Fn>
void fill(Fn &slot, Fn fallback) {
    if (!slot) slot = fallback;
}

WindowPlatform with_defaults(WindowPlatform p) {
    fill(p.keyboard_state, no_keyboard_state);
    // Unlike the other defaults, this one is a real lookup rather than a zero answer.
    fill(p.unshifted_char, vk_unshifted_char);
    fill(p.key_character, no_key_character);
    fill(p.cursor_position, no_cursor_position);
    fill(p.client_rect, no_client_rect);
    fill(p.window_at, own_window_at);
    fill(p.client_to_screen, no_point_change);
    fill(p.move_cursor, no_move);
    fill(p.set_cursor_shape, no_cursor_shape);
    fill(p.confine_cursor, nothing);
    fill(p.release_cursor, nothing);
    fill(p.capture_pointer, nothing);
    fill(p.release_pointer, nothing);
    fill(p.has_capture, no_capture);
    fill(p.start_timer, no_timer_start);
    fill(p.stop_timer, no_timer_stop);
    fill(p.post_message, no_post);
    fill(p.default_processing, no_default_processing);
    return p;
}

// Filled with the defaults from the start, so calls made before win_set_platform still reach a
// function.
WindowPlatform platform = with_defaults({});

}  // namespace

WindowLayer &window_layer() { return layer; }
WindowMouse &window_mouse() { return mouse; }

void win_set_platform(const WindowPlatform *p) { platform = with_defaults(p ? *p : WindowPlatform{}); }

const WindowPlatform &win_platform() { return platform; }

bool win_point_in_client(int32_t x, int32_t y) {
    ScreenRect r = platform.client_rect();
    // The right and bottom edges lie outside the rectangle, so the default empty rectangle
    // contains no point.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool win_pointer_in_client() {
    int32_t x = 0, y = 0;
    platform.cursor_position(&x, &y);
    return win_point_in_client(x, y);
}

}  // namespace vq

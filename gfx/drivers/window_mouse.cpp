// The mouse bookkeeping of the window layer: the driver's mouse operations
// and the leave notification.
#include "gfx/drivers/window_layer.h"

namespace vq {

namespace {

int32_t clamp_to(int32_t v, int32_t last) {
    if (v > last) v = last;
    return v < 0 ? 0 : v;
}

void put(int *destination, int value) {
    if (destination) *destination = value;
}

void move_pointer_to(int x, int y) {
    const WindowLayer &layer = window_layer();
    int32_t target_x = clamp_to(x, layer.width - 1);
    int32_t target_y = clamp_to(y, layer.height - 1);
    win_platform().client_to_screen(&target_x, &target_y);
    win_platform().move_cursor(target_x, target_y);
}

// The window procedure shows or hides the pointer when it handles the
// set-cursor message; posting one makes the change show at once.
void set_cursor_visible(int visible) {
    window_mouse().cursor_visible = visible;
    win_platform().post_message(WM_SETCURSOR, 0, 0);
}

}  // namespace

int win_get_mouse(int *x, int *y, int *wheel, int *buttons, int *clip) {
    const WindowMouse &mouse = window_mouse();
    if (!window_layer().active || !mouse.pointer_in_client) return -1;
    put(x, mouse.mouse_x);
    put(y, mouse.mouse_y);
    put(wheel, mouse.wheel);
    put(buttons, mouse.buttons);
    put(clip, window_layer().clip_enabled);
    return 0;
}

// The pointer goes to the clamped target, while the position reported
// until the next move is the requested one.
void win_set_mouse(int x, int y, int cursor, int clip) {
    WindowMouse &mouse = window_mouse();
    if (x >= 0) {
        move_pointer_to(x, y);
        mouse.mouse_x = x;
        mouse.mouse_y = y;
    }
    if (cursor == 0 && mouse.cursor_visible) set_cursor_visible(0);
    else if (cursor > 0 && !mouse.cursor_visible) set_cursor_visible(1);

    WindowLayer &layer = window_layer();
    if (clip == 0) {
        layer.clip_enabled = 0;
        win_platform().release_cursor();
    } else if (clip > 0) {
        layer.clip_enabled = 1;
        win_platform().confine_cursor();
    }
}

void win_track_leave() {
    const WindowPlatform &p = win_platform();
    if (p.track_leave) p.track_leave();
    else p.start_timer(LEAVE_TIMER_ID, LEAVE_TIMER_MS, win_leave_emulation_tick);
}

void win_leave_emulation_tick() {
    const WindowPlatform &p = win_platform();
    int32_t x = 0, y = 0;
    p.cursor_position(&x, &y);
    if (win_point_in_client(x, y) && p.window_at(x, y) == window_layer().window) return;
    p.stop_timer(LEAVE_TIMER_ID);
    p.post_message(WM_MOUSELEAVE, 0, 0);
}

}  // namespace vq

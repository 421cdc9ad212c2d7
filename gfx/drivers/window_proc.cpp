// Every message first records whether the pointer is on the client area.
// A message then composes at most one event, queued at the end, and the
// platform's default processing runs unless the handling returns a value.
#include "gfx/drivers/window_proc.h"

#include <cstring>

#include "gfx/console/events.h"
#include "gfx/console/key_translate.h"
#include "gfx/console/keybuffer.h"
#include "gfx/core/context.h"
#include "gfx/core/palette.h"
#include "gfx/drivers/window_layer.h"

namespace vq {

namespace {

void clear_key_down() {
    GfxState *state = gfx_state();
    if (state && state->key_down) std::memset(state->key_down, 0, GFX_KEY_DOWN_SIZE);
}

void queue_event_kind(int32_t kind) {
    EventRecord event{};
    event.kind = kind;
    post_event(event);
}

// The pointer counts as inside from here until a leave notification; the
// event composed so far (a move's values, or zeros) becomes the enter event.
void pointer_enter_check(EventRecord &event) {
    WindowMouse &mouse = window_mouse();
    const WindowLayer &layer = window_layer();
    if (mouse.tracking || !layer.active) return;
    win_track_leave();
    mouse.tracking = 1;
    event.kind = EV_POINTER_ENTER;
    if (layer.clip_enabled) win_platform().confine_cursor();
}

void queue_leave_if_tracked() {
    if (window_mouse().tracking) queue_event_kind(EV_POINTER_LEAVE);
}

// Recreates the window in the other presentation; a failure falls back to
// the previous one (its own failure is not checked: there is nothing left
// to fall back to).
void recreate_window_toggled() {
    WindowLayer &layer = window_layer();
    if (layer.window_exit) layer.window_exit();
    layer.flags ^= SF_FULL_SCREEN;
    if (!layer.window_init || layer.window_init() == 0) return;
    if (layer.window_exit) layer.window_exit();
    layer.flags ^= SF_FULL_SCREEN;
    layer.window_init();
}

MessageReply toggle_full_screen() {
    WindowLayer &layer = window_layer();
    WindowMouse &mouse = window_mouse();
    queue_leave_if_tracked();
    if (layer.flags & SF_NO_TOGGLE) {
        // The leave just queued must be followed by an enter once the
        // pointer moves again, so tracking starts over.
        mouse.tracking = 0;
        return reply_with(0);
    }
    if (layer.clip_enabled) win_platform().release_cursor();
    recreate_window_toggled();
    resend_palette();
    mark_all_rows_dirty();
    layer.active = 1;
    mouse.tracking = 0;
    return reply_with(0);
}

// wparam: low word the new state (0 = inactive), high word non-zero when
// the window is minimised.
MessageReply on_activate(uint32_t wparam) {
    WindowLayer &layer = window_layer();
    WindowMouse &mouse = window_mouse();
    const WindowPlatform &p = win_platform();
    uint32_t state = wparam & 0xFFFF;
    uint32_t minimised = wparam >> 16;
    layer.active = minimised == 0 && state != WA_INACTIVE ? 1 : 0;
    if (p.set_thread_priority && (layer.flags & SF_BOOST_PRIORITY)) {
        p.set_thread_priority(layer.active ? ThreadPriority::above_normal : ThreadPriority::normal);
    }
    // Keys released while another window had the focus were never seen.
    clear_key_down();
    mouse.buttons = 0;
    mark_all_rows_dirty();
    if (!layer.active && mouse.tracking) {
        queue_event_kind(EV_POINTER_LEAVE);
        mouse.tracking = 0;
        p.stop_timer(LEAVE_TIMER_ID);
    }
    if (state == WA_INACTIVE || minimised == 0) queue_event_kind(layer.active ? EV_FOCUS_GAINED : EV_FOCUS_LOST);
    if (layer.active && mouse.pointer_in_client) {
        EventRecord enter{};
        pointer_enter_check(enter);
        if (enter.kind) post_event(enter);
    } else if (layer.clip_enabled) {
        if (layer.active) p.confine_cursor();
        else p.release_cursor();
    }
    return reply_with(0);
}

MessageReply on_close(EventRecord &event) {
    // The window stays open: the program decides what the close key means.
    keybuffer_post(VQ_KEY_CLOSE);
    event.kind = EV_CLOSE_REQUEST;
    return reply_with(0);
}

MessageReply on_set_cursor() {
    const WindowMouse &mouse = window_mouse();
    bool hidden = mouse.pointer_in_client && !mouse.cursor_visible;
    win_platform().set_cursor_shape(hidden ? PointerShape::none : PointerShape::arrow);
    return reply_with(1);
}

MessageReply on_paint() {
    if (window_layer().paint) window_layer().paint();
    return DEFAULT_PROCESSING;
}

MessageReply on_display_change() {
    if (window_layer().paint) window_layer().paint();
    mark_all_rows_dirty();
    return DEFAULT_PROCESSING;
}

MessageReply on_system_key_down(uint32_t wparam, int32_t lparam, EventRecord &event) {
    if (!window_layer().active) return DEFAULT_PROCESSING;
    bool alt_enter = (wparam & 0xFFFF) == VK_RETURN && (static_cast<uint32_t>(lparam) & KEY_CONTEXT_ALT);
    if (alt_enter) return toggle_full_screen();
    return window_key_message(WM_SYSKEYDOWN, wparam, lparam, event);
}

// A move with no motion (the first one has none) composes no move event,
// but its values stay for an enter event.
MessageReply on_mouse_move(int32_t lparam, EventRecord &event) {
    WindowMouse &mouse = window_mouse();
    auto point = static_cast<uint32_t>(lparam);
    mouse.mouse_x = static_cast<int32_t>(point & 0xFFFF);
    mouse.mouse_y = static_cast<int32_t>(point >> 16);
    int32_t x = 0, y = 0;
    win_platform().cursor_position(&x, &y);
    int32_t dx = mouse.last_x == NO_LAST_POSITION ? 0 : x - mouse.last_x;
    int32_t dy = mouse.last_x == NO_LAST_POSITION ? 0 : y - mouse.last_y;
    mouse.last_x = x;
    mouse.last_y = y;
    event.word[0] = mouse.mouse_x;
    event.word[1] = mouse.mouse_y;
    event.word[2] = dx;
    event.word[3] = dy;
    if ((dx != 0 || dy != 0) && window_layer().active) event.kind = EV_POINTER_MOVE;
    pointer_enter_check(event);
    return DEFAULT_PROCESSING;
}

void compose_button_event(EventRecord &event, int32_t kind, int32_t buttons) {
    event.kind = kind;
    event.word[0] = buttons;
}

MessageReply on_button_down(int32_t button, int32_t kind, EventRecord &event) {
    win_platform().capture_pointer();
    window_mouse().buttons |= button;
    compose_button_event(event, kind, button);
    return DEFAULT_PROCESSING;
}

void release_capture_when_no_button() {
    const WindowPlatform &p = win_platform();
    if (window_mouse().buttons == 0 && p.has_capture()) p.release_pointer();
}

MessageReply on_button_up(int32_t button, EventRecord &event) {
    window_mouse().buttons &= ~button;
    release_capture_when_no_button();
    compose_button_event(event, EV_BUTTON_UP, button);
    return DEFAULT_PROCESSING;
}

constexpr int32_t EXTRA_BUTTONS = 8 | 16;

// wparam tells which extra buttons are held after the change.
int32_t extra_buttons_held(uint32_t wparam) {
    return ((wparam & MK_XBUTTON1) ? 8 : 0) | ((wparam & MK_XBUTTON2) ? 16 : 0);
}

MessageReply on_extra_button_down(uint32_t wparam, int32_t kind, EventRecord &event) {
    WindowMouse &mouse = window_mouse();
    win_platform().capture_pointer();
    mouse.prev_buttons = mouse.buttons;
    mouse.buttons |= extra_buttons_held(wparam);
    compose_button_event(event, kind, mouse.buttons & ~mouse.prev_buttons & EXTRA_BUTTONS);
    return DEFAULT_PROCESSING;
}

MessageReply on_extra_button_up(uint32_t wparam, EventRecord &event) {
    WindowMouse &mouse = window_mouse();
    mouse.prev_buttons = mouse.buttons;
    mouse.buttons &= ~(EXTRA_BUTTONS & ~extra_buttons_held(wparam));
    release_capture_when_no_button();
    compose_button_event(event, EV_BUTTON_UP, mouse.prev_buttons & ~mouse.buttons & EXTRA_BUTTONS);
    return DEFAULT_PROCESSING;
}

// One step per message whatever the delta.
MessageReply on_wheel(int32_t &count, int32_t kind, uint32_t wparam, EventRecord &event) {
    count += static_cast<int32_t>(wparam) > 0 ? 1 : -1;
    event.kind = kind;
    event.word[0] = count;
    return DEFAULT_PROCESSING;
}

MessageReply on_moving() {
    // Confinement would hold the pointer while the window moves; it is set
    // again on the next activation or pointer entry.
    if (window_layer().clip_enabled) win_platform().release_cursor();
    return DEFAULT_PROCESSING;
}

MessageReply on_mouse_leave(EventRecord &event) {
    if (!window_layer().active) return DEFAULT_PROCESSING;
    event.kind = EV_POINTER_LEAVE;
    window_mouse().tracking = 0;
    return reply_with(0);
}

MessageReply on_mouse_enter(EventRecord &event) {
    pointer_enter_check(event);
    return reply_with(0);
}

MessageReply dispatch(uint32_t message, uint32_t wparam, int32_t lparam, EventRecord &event) {
    WindowMouse &mouse = window_mouse();
    switch (message) {
    case WM_SIZE:
        if (window_layer().active && wparam == SIZE_MAXIMIZED) return toggle_full_screen();
        return DEFAULT_PROCESSING;
    case WM_ACTIVATE: return on_activate(wparam);
    case WM_PAINT: return on_paint();
    case WM_CLOSE: return on_close(event);
    case WM_SETCURSOR: return on_set_cursor();
    case WM_DISPLAYCHANGE: return on_display_change();
    case WM_KEYDOWN:
    case WM_KEYUP: return window_key_message(message, wparam, lparam, event);
    case WM_SYSKEYDOWN: return on_system_key_down(wparam, lparam, event);
    case WM_CHAR: return window_char_message(wparam, lparam);
    case WM_MOUSEMOVE: return on_mouse_move(lparam, event);
    case WM_LBUTTONDOWN: return on_button_down(1, EV_BUTTON_DOWN, event);
    case WM_RBUTTONDOWN: return on_button_down(2, EV_BUTTON_DOWN, event);
    case WM_MBUTTONDOWN: return on_button_down(4, EV_BUTTON_DOWN, event);
    case WM_LBUTTONDBLCLK: return on_button_down(1, EV_DOUBLE_CLICK, event);
    case WM_RBUTTONDBLCLK: return on_button_down(2, EV_DOUBLE_CLICK, event);
    case WM_MBUTTONDBLCLK: return on_button_down(4, EV_DOUBLE_CLICK, event);
    case WM_LBUTTONUP: return on_button_up(1, event);
    case WM_RBUTTONUP: return on_button_up(2, event);
    case WM_MBUTTONUP: return on_button_up(4, event);
    case WM_MOUSEWHEEL: return on_wheel(mouse.wheel, EV_WHEEL, wparam, event);
    case WM_XBUTTONDOWN: return on_extra_button_down(wparam, EV_BUTTON_DOWN, event);
    case WM_XBUTTONDBLCLK: return on_extra_button_down(wparam, EV_DOUBLE_CLICK, event);
    case WM_XBUTTONUP: return on_extra_button_up(wparam, event);
    case WM_MOUSEHWHEEL: return on_wheel(mouse.hwheel, EV_HWHEEL, wparam, event);
    case WM_MOVING: return on_moving();
    case WM_MOUSELEAVE: return on_mouse_leave(event);
    case WM_VQ_MOUSEENTER: return on_mouse_enter(event);
    default: return DEFAULT_PROCESSING;
    }
}

}  // namespace

intptr_t window_proc(uintptr_t window, uint32_t message, uint32_t wparam, int32_t lparam) {
    window_mouse().pointer_in_client = win_pointer_in_client() ? 1 : 0;
    EventRecord event{};
    MessageReply reply = dispatch(message, wparam, lparam, event);
    if (event.kind != 0) post_event(event);
    if (reply.returns) return reply.value;
    return win_platform().default_processing(window, message, wparam, lparam);
}

void window_display_lost() {
    if (key_buffer().close_held) return;
    keybuffer_hold_close();
    EventRecord event{};
    event.kind = EV_CLOSE_REQUEST;
    post_event(event);
}

}  // namespace vq

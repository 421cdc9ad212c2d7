#include "host/x11/x11_events.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "host/x11/x11_keyboard.h"

namespace vq {

namespace {

// Virtual keys whose left and right forms are tracked beside the generic one.
void set_key_state(X11InputState &input, int virtual_key, int scan, bool extended, bool held) {
    uint8_t v = held ? 0x80 : 0;
    input.key_state[virtual_key] = v;
    if (virtual_key == VK_SHIFT) input.key_state[scan == 54 ? VK_RSHIFT : VK_LSHIFT] = v;
    if (virtual_key == VK_CONTROL) input.key_state[extended ? VK_RCONTROL : VK_LCONTROL] = v;
    if (virtual_key == VK_MENU) input.key_state[extended ? VK_RMENU : VK_LMENU] = v;
}

struct ModifierKeys {
    int generic, left, right;
};
constexpr ModifierKeys SHIFT_KEYS{VK_SHIFT, VK_LSHIFT, VK_RSHIFT};
constexpr ModifierKeys CTRL_KEYS{VK_CONTROL, VK_LCONTROL, VK_RCONTROL};
constexpr ModifierKeys ALT_KEYS{VK_MENU, VK_LMENU, VK_RMENU};

// The modifier bits the Alt keys set: Mod1, and the AltGr key's own bit on
// layouts where the right Alt key is AltGr.
unsigned alt_mask(X11Window &w, X11InputState &input) {
    if (input.alt_mask == 0) {
        input.alt_mask = Mod1Mask;
        if (w.display && !w.lost) input.alt_mask |= XkbKeysymToModifiers(w.display, XK_ISO_Level3_Shift);
    }
    return input.alt_mask;
}

// A released modifier clears every entry of its keys, so that a release the
// window never saw (it went to a window destroyed meanwhile) cannot leave
// one side held. A held modifier that no entry shows was pressed before the
// window had the focus; it counts as the generic key.
void sync_modifier(X11InputState &input, ModifierKeys keys, bool held) {
    uint8_t *state = input.key_state;
    if (!held) {
        state[keys.generic] = state[keys.left] = state[keys.right] = 0;
    } else if (!((state[keys.generic] | state[keys.left] | state[keys.right]) & 0x80)) {
        state[keys.generic] = 0x80;
    }
}

// The modifier keys as the event saw them: the state mask tells what was
// held before this event.
void apply_modifier_mask(X11Window &w, X11InputState &input, unsigned mask) {
    sync_modifier(input, SHIFT_KEYS, mask & ShiftMask);
    sync_modifier(input, CTRL_KEYS, mask & ControlMask);
    sync_modifier(input, ALT_KEYS, mask & alt_mask(w, input));
}

// The modifier entries as the server's keymap has them now; keys released
// while another window (or none) had the focus are seen released.
void sync_modifiers_from_keymap(X11Window &w, X11InputState &input) {
    if (!w.display || w.lost) return;
    XQueryKeymap(w.display, input.server_keys);
    input.server_keys_known = true;
    uint8_t keymap[256];
    x11_keyboard_state(w.display, input.server_keys, keymap);
    for (ModifierKeys keys : {SHIFT_KEYS, CTRL_KEYS, ALT_KEYS}) {
        for (int vk : {keys.generic, keys.left, keys.right}) input.key_state[vk] = keymap[vk];
    }
}

// The character a key event makes with the modifiers it saw; a release
// reports its own key's, not that of the last key pressed.
int key_event_char(XKeyEvent &key, int virtual_key) {
    // The delete key yields DEL in X but no character on a PC keyboard.
    return virtual_key == VK_DELETE ? 0 : x11_event_char(&key);
}

void follow_server_keymap(X11InputState &input, const XKeyEvent &key, bool press) {
    if (key.send_event) return;
    const unsigned code = key.keycode & 0xFF;
    const char bit = static_cast<char>(1 << (code % 8));
    if (press) input.server_keys[code / 8] |= bit;
    else input.server_keys[code / 8] &= static_cast<char>(~bit);
}

int translate_key(X11Window &w, X11InputState &input, XKeyEvent &key, bool press, WindowMessage *out) {
    follow_server_keymap(input, key, press);
    int virtual_key = x11_virtual_key(&key);
    X11ScanCode scan = x11_scan_code(key.keycode);
    if (virtual_key == 0 && scan.code == 0) return 0;
    apply_modifier_mask(w, input, key.state);
    int ch = key_event_char(key, virtual_key);
    input.current_char = ch;
    bool alt = (key.state & Mod1Mask) != 0;
    bool was_down = input.key_held[key.keycode & 0xFF];
    // Alt itself and F10 are system keys, as are keys pressed with Alt.
    bool system = alt || virtual_key == VK_MENU || virtual_key == VK_F10;

    int n = 0;
    if (press) {
        input.key_held[key.keycode & 0xFF] = true;
        set_key_state(input, virtual_key, scan.code, scan.extended, true);
        out[n++] = {system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<uint32_t>(virtual_key),
                    key_lparam(1, scan.code, scan.extended, alt, was_down, false)};
        if (ch != 0) {
            out[n++] = {alt ? WM_SYSCHAR : WM_CHAR, static_cast<uint32_t>(ch),
                        key_lparam(1, scan.code, scan.extended, alt, was_down, false)};
        }
    } else {
        input.key_held[key.keycode & 0xFF] = false;
        set_key_state(input, virtual_key, scan.code, scan.extended, false);
        out[n++] = {system ? WM_SYSKEYUP : WM_KEYUP, static_cast<uint32_t>(virtual_key),
                    key_lparam(1, scan.code, scan.extended, alt, true, true)};
    }
    return n;
}

uint32_t wheel_wparam(int delta) { return static_cast<uint32_t>(delta & 0xFFFF) << 16; }

bool is_double_click(X11InputState &input, const XButtonEvent &b) {
    bool twice = b.button == input.last_button && b.time - input.last_press_time <= DOUBLE_CLICK_MS &&
                 std::abs(b.x - input.last_press_x) <= 4 && std::abs(b.y - input.last_press_y) <= 4;
    // A double click ends the sequence: a third click starts a new one.
    input.last_button = twice ? 0 : b.button;
    input.last_press_time = b.time;
    input.last_press_x = b.x;
    input.last_press_y = b.y;
    return twice;
}

int translate_button(X11Window &w, X11InputState &input, XButtonEvent &b, bool press, WindowMessage *out) {
    int32_t point = point_lparam(b.x - w.offset_x, b.y - w.offset_y);
    int32_t screen_point = point_lparam(b.x_root, b.y_root);
    switch (b.button) {
    case Button1:
    case Button2:
    case Button3: {
        // X numbers the middle button 2; the messages come left, right, middle.
        static constexpr uint32_t down[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
        static constexpr uint32_t up[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
        unsigned i = b.button - Button1;
        if (!press) {
            out[0] = {up[i], 0, point};
        } else {
            bool twice = is_double_click(input, b);
            out[0] = {twice ? down[i] + 2 : down[i], 0, point};
        }
        return 1;
    }
    case Button4:
    case Button5:
        if (!press) return 0;
        out[0] = {WM_MOUSEWHEEL, wheel_wparam(b.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA), screen_point};
        return 1;
    case 6:
    case 7:
        if (!press) return 0;
        out[0] = {WM_MOUSEHWHEEL, wheel_wparam(b.button == 7 ? WHEEL_DELTA : -WHEEL_DELTA), screen_point};
        return 1;
    case 8:
    case 9: {
        uint32_t which = b.button == 8 ? 1 : 2;
        uint32_t held = b.button == 8 ? MK_XBUTTON1 : MK_XBUTTON2;
        if (press) input.extra_buttons |= held;
        else input.extra_buttons &= ~held;
        uint32_t message = !press ? WM_XBUTTONUP : is_double_click(input, b) ? WM_XBUTTONDBLCLK : WM_XBUTTONDOWN;
        out[0] = {message, input.extra_buttons | (which << 16), point};
        return 1;
    }
    default:
        return 0;
    }
}

}  // namespace

void x11_next_event(Display *display, XEvent &event) {
    XNextEvent(display, &event);
    while (event.type == MotionNotify && XEventsQueued(display, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(display, &next);
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
        XNextEvent(display, &event);
    }
}

int x11_translate_event(X11Window &w, X11InputState &input, XEvent &event,
                        WindowMessage out[X11_MAX_MESSAGES]) {
    input.pointer_event = false;
    switch (event.type) {
    case KeyPress:
        return translate_key(w, input, event.xkey, true, out);
    case KeyRelease:
        return translate_key(w, input, event.xkey, false, out);
    case ButtonPress:
        return translate_button(w, input, event.xbutton, true, out);
    case ButtonRelease:
        return translate_button(w, input, event.xbutton, false, out);
    case MotionNotify:
        input.pointer_event = true;
        input.pointer_root_x = event.xmotion.x_root;
        input.pointer_root_y = event.xmotion.y_root;
        out[0] = {WM_MOUSEMOVE, 0, point_lparam(event.xmotion.x - w.offset_x, event.xmotion.y - w.offset_y)};
        return 1;
    case EnterNotify:
        input.pointer_event = true;
        input.pointer_root_x = event.xcrossing.x_root;
        input.pointer_root_y = event.xcrossing.y_root;
        // Entering is seen by the procedure through its pointer check on a move.
        out[0] = {WM_MOUSEMOVE, 0, point_lparam(event.xcrossing.x - w.offset_x, event.xcrossing.y - w.offset_y)};
        return 1;
    case LeaveNotify:
        if (event.xcrossing.mode != NotifyNormal || !input.leave_requested) return 0;
        input.leave_requested = false;
        out[0] = {WM_MOUSELEAVE, 0, 0};
        return 1;
    case FocusIn:
    case FocusOut:
        // Keys pressed or released while the focus was elsewhere sent no
        // events here.
        if (event.type == FocusIn) input.server_keys_known = false;
        if (event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior) return 0;
        if (event.type == FocusOut) {
            std::memset(input.key_held, 0, sizeof input.key_held);
            std::memset(input.key_state, 0, sizeof input.key_state);
        } else {
            // A window made anew (the full-screen switch) gets no FocusOut
            // for its predecessor, so what is held is asked here.
            sync_modifiers_from_keymap(w, input);
        }
        out[0] = {WM_ACTIVATE, event.type == FocusIn ? WA_ACTIVE : WA_INACTIVE, 0};
        return 1;
    case UnmapNotify:
        out[0] = {WM_ACTIVATE, WA_INACTIVE | (1u << 16), 0};  // minimised
        return 1;
    case Expose:
        if (event.xexpose.count != 0) return 0;
        w.exposed = true;
        out[0] = {WM_PAINT, 0, 0};
        return 1;
    case ClientMessage:
        if (event.xclient.message_type != w.wm_protocols ||
            static_cast<Atom>(event.xclient.data.l[0]) != w.wm_delete_window) {
            return 0;
        }
        out[0] = {WM_CLOSE, 0, 0};
        return 1;
    default:
        return 0;
    }
}

}  // namespace vq

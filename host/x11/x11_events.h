// X events turned into window messages, with the keyboard state as it was
// when each event happened.
#pragma once

#include <cstdint>

#include <X11/Xlib.h>

#include "host/window_platform.h"
#include "host/x11/x11_keyboard.h"
#include "host/x11/x11_window.h"

namespace vq {

struct X11InputState {
    bool key_held[256] = {};        // by X keycode: the previous-state bit
    uint8_t key_state[256] = {};    // by virtual key, bit 7 = held, at the last event
    uint32_t extra_buttons = 0;     // MK_XBUTTON1 / MK_XBUTTON2 held
    bool leave_requested = false;   // a leave notification is owed when the pointer goes
    int current_char = 0;           // the character of the key event last translated
    unsigned alt_mask = 0;          // the modifier bits of the Alt keys; 0 until asked
    // The pointer's screen position as the event last translated saw it,
    // when that was a motion or crossing event.
    bool pointer_event = false;
    int pointer_root_x = 0, pointer_root_y = 0;
    unsigned last_button = 0;       // for double clicks
    Time last_press_time = 0;
    int last_press_x = 0, last_press_y = 0;
    // The server's keymap, asked once after the window gains the focus and
    // then kept from the key events, which while the window has the focus
    // are every change of it. Events another client sent are left out: the
    // server's keymap does not see them either.
    char server_keys[X11_KEYMAP_BYTES] = {};
    bool server_keys_known = false;
};

inline constexpr int X11_MAX_MESSAGES = 2;
inline constexpr unsigned DOUBLE_CLICK_MS = 500;

// Takes the next event. Pointer motion queued in a row is taken as one, its
// last: one move message then carries the final position, and the motion
// is measured from the previous move's position, not spread over messages
// made of old positions.
void x11_next_event(Display *display, XEvent &event);

// Turns one event into at most X11_MAX_MESSAGES messages and returns how many.
int x11_translate_event(X11Window &w, X11InputState &input, XEvent &event,
                        WindowMessage out[X11_MAX_MESSAGES]);

}  // namespace vq

// The window procedure: turns window messages into key codes, events and
// mouse state. It runs on the window thread with the display lock held (on
// the program's thread for the OpenGL back end, inside its event poll).
#pragma once

#include <cstdint>

#include "vq/state.h"

namespace vq {

intptr_t window_proc(uintptr_t window, uint32_t message, uint32_t wparam, int32_t lparam);

// The window's display went away: for the program a close request that
// stays pending (keybuffer_hold_close), with EV_CLOSE_REQUEST queued once.
// Called on the window thread with the display lock held, at every pass
// that finds the display lost.
void window_display_lost();

// What handling a message leaves to the procedure: return a value, or run
// the platform's default processing. The event, when its kind is set, is
// queued first.
struct MessageReply {
    bool returns;
    intptr_t value;
};
inline constexpr MessageReply DEFAULT_PROCESSING{false, 0};
inline MessageReply reply_with(intptr_t value) { return {true, value}; }

// The keyboard payload: key down, key up and system key down, and the
// character message.
MessageReply window_key_message(uint32_t message, uint32_t wparam, int32_t lparam, EventRecord &event);
MessageReply window_char_message(uint32_t wparam, int32_t lparam);

// The Shift, Ctrl and Alt bits of the modifier word from a keyboard state
// by virtual key.
int modifiers_from_keyboard_state(const uint8_t state[256]);

}  // namespace vq

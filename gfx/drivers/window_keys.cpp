// The keyboard payload of the window procedure. Extended keys are posted
// from the key message; characters from the character message that follows
// it for the same key, unless the key message posted an extended code
// already, so each key press is posted once.
#include <initializer_list>

#include "gfx/console/codepage.h"
#include "gfx/console/key_translate.h"
#include "gfx/console/keybuffer.h"
#include "gfx/drivers/window_layer.h"
#include "gfx/drivers/window_proc.h"

namespace vq {

namespace {

struct KeyMessage {
    int vk;
    int scan;
    int repeat;
    bool was_down;
    bool extended;
};

KeyMessage decode_key_message(uint32_t wparam, int32_t lparam) {
    auto bits = static_cast<uint32_t>(lparam);
    return {static_cast<int>(wparam & 0xFFFF), static_cast<int>((bits >> 16) & 0xFF),
            static_cast<int>(bits & 0xFFFF), (bits & KEY_PREVIOUS_DOWN) != 0, (bits & KEY_EXTENDED) != 0};
}

bool any_held(const uint8_t state[256], std::initializer_list<int> keys) {
    for (int vk : keys) {
        if (state[vk] & 0x80) return true;
    }
    return false;
}

int key_code_of(const KeyMessage &key) {
    const WindowPlatform &p = win_platform();
    uint8_t state[256] = {};
    p.keyboard_state(state);
    int modifiers = modifiers_from_keyboard_state(state) | (key.extended ? MOD_ENHANCED : 0);
    uint32_t unshifted = p.unshifted_char(key.vk);
    int ch = (unshifted & UNSHIFTED_DEAD_KEY) ? 0 : p.key_character(key.vk, key.scan, state);
    return translate_key_on_layout(ch, key.scan, key.vk, modifiers, static_cast<int>(unshifted));
}

void post_repeated(int code, int repeat) {
    for (int i = 0; i < repeat; ++i) keybuffer_post(code);
}

int event_kind(uint32_t message, const KeyMessage &key) {
    if (message == WM_KEYUP) return EV_KEY_UP;
    return key.was_down ? EV_KEY_REPEAT : EV_KEY_DOWN;
}

void note_press(bool posted_extended, int scan) {
    WindowLayer &layer = window_layer();
    layer.press_posted = posted_extended ? 1 : 0;
    layer.press_scan = scan;
}

// The character message of a press that posted an extended code (Ctrl+Tab
// is 0x94FF, and the platform still makes a Tab of it).
bool character_already_posted(int32_t lparam) {
    WindowLayer &layer = window_layer();
    int scan = static_cast<int>((static_cast<uint32_t>(lparam) >> 16) & 0xFF);
    bool posted = layer.press_posted && layer.press_scan == scan;
    layer.press_posted = 0;
    return posted;
}

}  // namespace

int modifiers_from_keyboard_state(const uint8_t state[256]) {
    int modifiers = 0;
    if (any_held(state, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT})) modifiers |= MOD_SHIFT;
    if (any_held(state, {VK_CONTROL, VK_LCONTROL})) modifiers |= MOD_LEFT_CTRL;
    if (any_held(state, {VK_RCONTROL})) modifiers |= MOD_RIGHT_CTRL;
    if (any_held(state, {VK_MENU, VK_LMENU})) modifiers |= MOD_LEFT_ALT;
    if (any_held(state, {VK_RMENU})) modifiers |= MOD_RIGHT_ALT;
    return modifiers;
}

MessageReply window_key_message(uint32_t message, uint32_t wparam, int32_t lparam, EventRecord &event) {
    KeyMessage key = decode_key_message(wparam, lparam);
    int code = key_code_of(key);
    bool press = message != WM_KEYUP;
    if (press) note_press(code > 255, key.scan);
    if (press && code > 255) post_repeated(code, key.repeat);
    // Consumed whole, so that F10 and Alt never open a window menu and
    // Alt+F4 arrives as the close key instead of closing the window.
    if (key.vk == VK_F10 || key.vk == VK_MENU || code == VQ_KEY_CLOSE) return reply_with(0);
    event.kind = event_kind(message, key);
    event.word[0] = scancode_from_vk(key.vk);
    event.word[1] = code >= 0 && code <= 255 ? code : 0;
    return DEFAULT_PROCESSING;
}

MessageReply window_char_message(uint32_t wparam, int32_t lparam) {
    if (wparam > 255 || character_already_posted(lparam)) return DEFAULT_PROCESSING;
    int repeat = static_cast<int>(static_cast<uint32_t>(lparam) & 0xFFFF);
    post_repeated(latin1_to_cp437(static_cast<uint8_t>(wparam)), repeat);
    return DEFAULT_PROCESSING;
}

}  // namespace vq

// The graphics versions of the key queries, installed in the hook table
// while a graphics mode is active. Each checks for a mode itself, so a call
// at any other moment is harmless.
#include "gfx/console/keybuffer.h"
#include "gfx/core/context.h"
#include "vq/state.h"
#include "vq/vq.h"

namespace vq {

namespace {

constexpr int KEY_WAIT_POLL_MS = 20;

// A character is one byte; an extended key is 255 followed by its code.
// The string was made for two bytes and stays terminated either way.
void put_key_code(StringDescriptor *s, int code) {
    if (code <= 255) {
        s->data[0] = static_cast<char>(code);
        s->data[1] = 0;
        s->length = static_cast<int32_t>(1u | VQ_STR_TEMP);
        return;
    }
    s->data[0] = static_cast<char>(255);
    s->data[1] = static_cast<char>((code >> 8) & 0xFF);
}

}  // namespace

// The string is had before the key is taken: a key must not be consumed
// when there is no string to return it in.
extern "C" StringDescriptor *gfx_key_read(void) {
    if (!gfx_state()) return rt_str_empty();
    StringDescriptor *s = rt_str_alloc_temp(nullptr, 2);
    if (!s) return rt_str_empty();
    int code = keybuffer_take();
    if (code == 0) {
        rt_str_release_temp(s);
        return rt_str_empty();
    }
    put_key_code(s, code);
    return s;
}

// The pause follows every take, the successful one included.
extern "C" int gfx_key_wait(void) {
    if (!gfx_state()) return 0;
    int code = 0;
    do {
        code = keybuffer_take();
        rt_sleep(KEY_WAIT_POLL_MS);
    } while (code == 0);
    return code;
}

extern "C" int gfx_key_waiting(void) {
    lock_screen();
    const KeyBuffer &kb = key_buffer();
    // A close held for a lost display is always waiting: a program that
    // polls before it waits must see it too, or it would draw for ever.
    int waiting = kb.read_index != kb.write_index || kb.close_held ? 1 : 0;
    unlock_screen();
    return waiting;
}

extern "C" int gfx_key_down(int scan_code) {
    GfxState *state = gfx_state();
    if (!state || scan_code < 0 || scan_code >= GFX_KEY_DOWN_SIZE) return 0;
    lock_screen();
    int held = state->key_down[scan_code] ? -1 : 0;
    unlock_screen();
    return held;
}

}  // namespace vq

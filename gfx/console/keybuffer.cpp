// The graphics key ring. The window thread posts while it holds the display
// lock; the program's thread takes and tests under lock_screen, whose first
// level takes that same lock.
#include "gfx/console/keybuffer.h"

#include "gfx/core/context.h"
#include "vq/vq.h"

namespace vq {

namespace {

constexpr int32_t RING_SLOTS = 16;

KeyBuffer buffer{};

int32_t next_slot(int32_t index) { return (index + 1) % RING_SLOTS; }

}  // namespace

KeyBuffer &key_buffer() { return buffer; }

// Equal indices mean empty, so a full ring drops its oldest code to keep
// one slot free.
void keybuffer_post(int code) {
    buffer.codes[buffer.write_index] = code;
    buffer.write_index = next_slot(buffer.write_index);
    if (buffer.write_index == buffer.read_index) buffer.read_index = next_slot(buffer.write_index);
    buffer.key_posted = 1;
}

int keybuffer_take() {
    lock_screen();
    int code = 0;
    if (buffer.read_index != buffer.write_index) {
        code = buffer.codes[buffer.read_index];
        buffer.read_index = next_slot(buffer.read_index);
    } else if (buffer.close_held) {
        code = VQ_KEY_CLOSE;
    }
    // Relies on lock_screen nesting: the check locks again inside.
    keybuffer_check_posted();
    unlock_screen();
    return code;
}

int keybuffer_check_posted() {
    lock_screen();
    int posted = buffer.key_posted | buffer.close_held;
    buffer.key_posted = 0;
    unlock_screen();
    return posted;
}

void keybuffer_hold_close() {
    if (buffer.close_held) return;
    keybuffer_post(VQ_KEY_CLOSE);
    buffer.close_held = 1;
}

void keybuffer_release_close() { buffer.close_held = 0; }

bool keybuffer_close_held() {
    lock_screen();
    bool held = buffer.close_held != 0;
    unlock_screen();
    return held;
}

}  // namespace vq

// The graphics key ring: 16 codes, at most 15 held, oldest dropped; the
// posted flag tells sleeping that a key arrived since the last look.
#pragma once

#include <cstdint>

namespace vq {

struct KeyBuffer {
    int32_t codes[16];
    int32_t write_index;
    int32_t read_index;
    int32_t key_posted;
    int32_t close_held;  // the window is gone for good: see keybuffer_hold_close
};

KeyBuffer &key_buffer();

// Called by the window thread, which already holds the display lock.
void keybuffer_post(int code);
int keybuffer_take();
int keybuffer_check_posted();

// The window went away for good (its display was lost), so nothing can ever
// answer a key wait again: the close key is posted once, and from then on
// every check sees a posted key and a take from the empty ring gives the
// close key, so that every later wait ends and a program always ends. Held
// until a new window is up (keybuffer_release_close). The window thread
// holds the display lock when it calls either.
void keybuffer_hold_close();
void keybuffer_release_close();
bool keybuffer_close_held();

}  // namespace vq

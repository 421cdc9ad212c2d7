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
};

KeyBuffer &key_buffer();

// Called by the window thread, which already holds the display lock.
void keybuffer_post(int code);
int keybuffer_take();
int keybuffer_check_posted();

}  // namespace vq

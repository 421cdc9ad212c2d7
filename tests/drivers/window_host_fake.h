// A window system for the window procedure, made of plain variables: the
// test sets the keyboard, the pointer and the client area, and reads back
// what the procedure asked of the host.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gfx/console/key_translate.h"
#include "gfx/drivers/window_layer.h"

namespace vq {

using namespace vq;

// Every member is static, so state lasts across tests until reset() runs.
struct FakeWindowHost {
    // The only handle the fake knows. window_at returns it unless window_under is changed.
    static constexpr uintptr_t WINDOW = 0x5150;

    // Set by the test.
    static inline uint8_t keys[256];
    static inline int key_char = 0;     // what the key makes with its modifiers
    static inline int dead_vk = -1;     // the one dead key
    static inline int32_t cursor_x = 0, cursor_y = 0;
    static inline ScreenRect client{};
    // Returned by window_at for every point.
    static inline uintptr_t window_under = WINDOW;

    // Read by the test.
    static inline int key_char_calls = 0;
    static inline int track_requests = 0;
    static inline std::vector<std::pair<int, int>> timers_started;
    static inline std::vector<int> timers_stopped;
    // Messages are recorded here instead of delivered.
    static inline std::vector<WindowMessage> posted;
    static inline int default_calls = 0;
    // Set by capture_pointer, cleared by release_pointer and reported by has_capture.
    static inline bool captured = false;
    static inline int confines = 0, releases = 0;
    static inline PointerShape shape = PointerShape::arrow;
    static inline std::vector<std::pair<int32_t, int32_t>> moves;
    static inline std::vector<ThreadPriority> priorities;

    static void reset() {
        std::memset(keys, 0, sizeof keys);
        key_char = 0;
        dead_vk = -1;
        // Puts the client area back and the cursor at (300, 200).
        client = {100, 50, 740, 530};
        cursor_x = 300;
        cursor_y = 200;
        window_under = WINDOW;
        key_char_calls = track_requests = default_calls = confines = releases = 0;
        timers_started.clear();
        timers_stopped.clear();
        posted.clear();
        captured = false;
        shape = PointerShape::arrow;
        moves.clear();
        priorities.clear();
    }

    // Copies all 256 bytes of keys into the caller's array.
    static void keyboard_state(uint8_t state[256]) { std::memcpy(state, keys, 256); }
    static uint32_t unshifted_char(int vk) {
        // Only the key equal to dead_vk gives '^' with the dead-key flag set. The default of -1
        // matches no key code from 0 upward.
        return vk == dead_vk ? UNSHIFTED_DEAD_KEY | '^' : vk_unshifted_char(vk);
    }
    // Ignores its arguments, counts the call and returns key_char, whatever the key and modifiers.
    static int key_character(int, int, const uint8_t *) {
        ++key_char_calls;
        return key_char;
    }
    static void cursor_position(int32_t *x, int32_t *y) {
        *x = cursor_x;
        *y = cursor_y;
    }
    static ScreenRect client_rect() { return client; }
    static uintptr_t window_at(int32_t, int32_t) { return window_under; }
    // Translates a client point by the left and top of client.
    static void client_to_screen(int32_t *x, int32_t *y) {
        *x += client.left;
        *y += client.top;
    }
    static void move_cursor(int32_t x, int32_t y) { moves.emplace_back(x, y); }
    static void set_cursor_shape(PointerShape s) { shape = s; }
    static void confine_cursor() { ++confines; }
    static void release_cursor() { ++releases; }
    static void capture_pointer() { captured = true; }
    static void release_pointer() { captured = false; }
    static int has_capture() { return captured ? 1 : 0; }
    static void track_leave() { ++track_requests; }
    // Records the id and period but drops the callback, so no timer ever fires.
    static void start_timer(int id, int period_ms, void (*)()) { timers_started.emplace_back(id, period_ms); }
    static void stop_timer(int id) { timers_stopped.push_back(id); }
    static void post_message(uint32_t message, uint32_t wparam, int32_t lparam) {
        posted.push_back({message, wparam, lparam});
    }
    static intptr_t default_processing(uintptr_t, uint32_t, uint32_t, int32_t) {
        ++default_calls;
        // A fixed result, so a test can tell that the window procedure returned what default
        // processing gave.
        return 0x77;
    }
    static void set_thread_priority(ThreadPriority p) { priorities.push_back(p); }

    // A host that tracks the pointer's leaving itself and runs a window thread.
    static WindowPlatform platform() {
        // Positional, so the order must follow the fields of WindowPlatform.
        return {keyboard_state, unshifted_char, key_character, cursor_position, client_rect, window_at,
                client_to_screen, move_cursor, set_cursor_shape, confine_cursor, release_cursor,
                capture_pointer, release_pointer, has_capture, track_leave, start_timer, stop_timer,
                post_message, default_processing, set_thread_priority};
    }
    // A host without leave tracking and without a window thread.
    static WindowPlatform platform_without_tracking() {
        WindowPlatform p = platform();
        // With these two services null, the window layer sees a host without leave tracking or a
        // window thread.
        p.track_leave = nullptr;
        p.set_thread_priority = nullptr;
        return p;
    }
};

}  // namespace vq

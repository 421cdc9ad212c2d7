// What a window system and the window procedure agree on: the window
// messages and their parameter layouts, the virtual-key numbers, the
// modifier word of a key event, and the record of services a host fills in.
//
// A host turns its native events into these messages and hands them to the
// procedure it is given; the procedure never sees the window system itself,
// so tests and other hosts can feed it the same way. Nothing here depends on
// a window system or on the graphics layers above it.
#pragma once

#include <cstdint>

namespace vq {

struct WindowMessage {
    uint32_t message;
    uint32_t wparam;
    int32_t lparam;
};

// The procedure a host hands its translated messages to; the same shape as
// a host's default processing, which the procedure falls back on.
using WindowProcedure = intptr_t (*)(uintptr_t window, uint32_t message, uint32_t wparam, int32_t lparam);

enum : uint32_t {
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_SETCURSOR = 0x0020,
    WM_DISPLAYCHANGE = 0x007E,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_XBUTTONDOWN = 0x020B,
    WM_XBUTTONUP = 0x020C,
    WM_XBUTTONDBLCLK = 0x020D,
    WM_MOUSEHWHEEL = 0x020E,
    WM_MOVING = 0x0216,
    WM_MOUSELEAVE = 0x02A3,
    // The pointer entered the window. A message of the window layer's own,
    // numbered in the range kept for such messages.
    WM_VQ_MOUSEENTER = 0xC000,
};

// Parameter layouts.
inline constexpr uint32_t SIZE_MAXIMIZED = 2;
inline constexpr uint32_t WA_INACTIVE = 0;
inline constexpr uint32_t WA_ACTIVE = 1;
inline constexpr uint32_t MK_XBUTTON1 = 0x20;
inline constexpr uint32_t MK_XBUTTON2 = 0x40;
inline constexpr int32_t WHEEL_DELTA = 120;
inline constexpr uint32_t KEY_CONTEXT_ALT = 1u << 29;  // key message lparam: Alt held
inline constexpr uint32_t KEY_PREVIOUS_DOWN = 1u << 30;
inline constexpr uint32_t KEY_EXTENDED = 1u << 24;

// Key message lparam: repeat count in bits 0-15, scan code in 16-23,
// extended key in bit 24, Alt held (context) in bit 29, previous key state
// in bit 30, transition (release) in bit 31.
inline int32_t key_lparam(int repeat, int scan, bool extended, bool alt, bool was_down, bool release) {
    uint32_t v = static_cast<uint32_t>(repeat & 0xFFFF) | (static_cast<uint32_t>(scan & 0xFF) << 16) |
                 (extended ? 1u << 24 : 0u) | (alt ? 1u << 29 : 0u) | (was_down ? 1u << 30 : 0u) |
                 (release ? 1u << 31 : 0u);
    return static_cast<int32_t>(v);
}

// Pointer position lparam: x in the low 16 bits, y in the high 16 bits.
inline int32_t point_lparam(int x, int y) {
    return static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFF) | (static_cast<uint32_t>(y) << 16));
}

// Virtual-key codes: this system's own numbering of keys, independent of the
// layout. Letters and digits are their capital ASCII values; the function
// keys and the keypad digits run on from VK_F1 and VK_NUMPAD0.
enum : int {
    VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
    VK_MENU = 18, VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33,
    VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39,
    VK_DOWN = 40, VK_SNAPSHOT = 44, VK_INSERT = 45, VK_DELETE = 46, VK_LWIN = 91, VK_RWIN = 92,
    VK_APPS = 93, VK_NUMPAD0 = 96, VK_NUMPAD9 = 105, VK_MULTIPLY = 106, VK_ADD = 107,
    VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112, VK_F10 = 121, VK_F11 = 122,
    VK_F12 = 123, VK_NUMLOCK = 144, VK_SCROLL = 145, VK_LSHIFT = 160, VK_RSHIFT = 161,
    VK_LCONTROL = 162, VK_RCONTROL = 163, VK_LMENU = 164, VK_RMENU = 165, VK_OEM_1 = 186,
    VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190, VK_OEM_2 = 191,
    VK_OEM_3 = 192, VK_OEM_4 = 219, VK_OEM_5 = 220, VK_OEM_6 = 221, VK_OEM_7 = 222, VK_OEM_102 = 226,
};

// The modifier word of a key event; the same bits on every input path.
enum : int {
    MOD_RIGHT_ALT = 0x0001,
    MOD_LEFT_ALT = 0x0002,
    MOD_RIGHT_CTRL = 0x0004,
    MOD_LEFT_CTRL = 0x0008,
    MOD_SHIFT = 0x0010,
    MOD_ENHANCED = 0x0100,
    MOD_ALT = MOD_RIGHT_ALT | MOD_LEFT_ALT,
    MOD_CTRL = MOD_RIGHT_CTRL | MOD_LEFT_CTRL,
};

// Marks a dead key in the result of an unshifted-character lookup.
inline constexpr uint32_t UNSHIFTED_DEAD_KEY = 0x80000000u;

// A rectangle on the screen; right and bottom are exclusive.
struct ScreenRect {
    int32_t left, top, right, bottom;
};

enum class PointerShape { none, arrow };
enum class ThreadPriority { normal, above_normal };

// The window system's services. Every slot may be left empty by the host:
// an empty slot does nothing and answers 0, except where noted.
struct WindowPlatform {
    // The keyboard state by virtual key, bit 7 = held.
    void (*keyboard_state)(uint8_t state[256]);
    // The key's character without modifiers, UNSHIFTED_DEAD_KEY set for a
    // dead key. Empty: the standard layout.
    uint32_t (*unshifted_char)(int vk);
    // The one character byte the key makes with the given state, or 0.
    int (*key_character)(int vk, int scan, const uint8_t state[256]);

    // Pointer position on the screen and the client area there.
    void (*cursor_position)(int32_t *x, int32_t *y);
    ScreenRect (*client_rect)();
    // The window under a screen point. Empty: the layer's window.
    uintptr_t (*window_at)(int32_t x, int32_t y);
    void (*client_to_screen)(int32_t *x, int32_t *y);
    void (*move_cursor)(int32_t x, int32_t y);
    void (*set_cursor_shape)(PointerShape shape);
    void (*confine_cursor)();   // to the client area
    void (*release_cursor)();
    void (*capture_pointer)();
    void (*release_pointer)();
    int (*has_capture)();
    // Requests one WM_MOUSELEAVE when the pointer leaves the window. Empty:
    // the layer emulates it with a timer.
    void (*track_leave)();

    // Timers call tick on the window thread.
    void (*start_timer)(int id, int period_ms, void (*tick)());
    void (*stop_timer)(int id);
    // Queues a message for the window; it is dispatched on the window thread.
    void (*post_message)(uint32_t message, uint32_t wparam, int32_t lparam);
    intptr_t (*default_processing)(uintptr_t window, uint32_t message, uint32_t wparam, int32_t lparam);
    // Only a window thread has a priority; empty when there is none.
    void (*set_thread_priority)(ThreadPriority priority);
};

}  // namespace vq

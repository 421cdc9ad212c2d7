// The window messages the window procedure understands. The host layer turns
// its native events into these (same numbers, same parameter bit layouts), so
// the procedure itself has no platform in it and can be fed by tests.
#pragma once

#include <cstdint>

struct WindowMessage {
    uint32_t message;
    uint32_t wparam;
    int32_t lparam;
};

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

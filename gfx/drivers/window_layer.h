// The window layer: the one window shared by the windowed back ends, its
// mouse bookkeeping, and the platform services the window procedure needs.
//
// Everything here is free of any window system. The host layer fills a
// WindowPlatform record with its services and feeds window_proc with window
// messages; tests fill it with fakes.
#pragma once

#include <cstdint>

#include "host/window_platform.h"

namespace vq {

struct Blitter;
struct WindowStartSignal;

// Byte 3 of every palette entry: the entry keeps a slot of its own in a
// device palette instead of sharing one with an equal colour, so that
// changing one attribute's colour never changes another's.
inline constexpr uint8_t PALETTE_ENTRY_NO_COLLAPSE = 4;

struct WindowLayer {
    uintptr_t window;                   // the window, or 0
    uint8_t palette_entries[256][4];    // red, green, blue, PALETTE_ENTRY_NO_COLLAPSE
    const Blitter *blitter;             // the converter of the back end, or null
    int32_t running;                    // 1 from win_init until win_exit
    int32_t palette_changed;            // palette_entries changed since last applied
    int32_t active;                     // the window has the focus and is not minimised
    int32_t width, height, depth, flags, refresh_rate;  // the init arguments
    const char *title;                  // kept by reference
    char class_name[140];               // "vqgfxclass_" followed by the title
    // The back end's hooks, set by its init before win_init.
    int (*window_init)();
    void (*window_exit)();              // repeatable, also after a failed window_init
    void (*paint)();                    // show the whole picture again
    void (*thread_main)(WindowStartSignal *started);
    int32_t clip_enabled;               // the pointer is to be confined to the client area
    // The last key press posted an extended code: the character message the
    // platform makes of that press (same scan code) is not posted again.
    int32_t press_posted;
    int32_t press_scan;
};

// Kept beside the layer record; not cleared by a back end's init.
struct WindowMouse {
    int32_t mouse_x, mouse_y;     // client position of the last move (or the last request)
    int32_t wheel, hwheel;        // one step per wheel message
    int32_t buttons;              // 1 left, 2 right, 4 middle, 8 and 16 the extra buttons
    int32_t prev_buttons;
    int32_t pointer_in_client;    // the pointer was inside when the last message arrived
    int32_t tracking;             // a leave notification is requested; the pointer counts as inside
    int32_t cursor_visible;
    int32_t last_x, last_y;       // screen position at the last move
};

// last_x before the first move.
inline constexpr int32_t NO_LAST_POSITION = 0xFFFF;

// The timer of the leave-notification emulation.
inline constexpr int LEAVE_TIMER_ID = 2;
inline constexpr int LEAVE_TIMER_MS = 100;

WindowLayer &window_layer();
WindowMouse &window_mouse();

// Installs the host's services (copied); null installs none.
void win_set_platform(const WindowPlatform *platform);
// The installed services, every empty slot replaced by its default, except
// track_leave and set_thread_priority, whose emptiness means something.
const WindowPlatform &win_platform();

// Driver operations on the mouse. win_get_mouse returns -1 and writes
// nothing while the window is inactive or the pointer is outside it; null
// destinations are skipped.
int win_get_mouse(int *x, int *y, int *wheel, int *buttons, int *clip);
void win_set_mouse(int x, int y, int cursor, int clip);

// Requests a leave notification, through the platform or by the timer
// emulation.
void win_track_leave();
// One tick of the emulation: posts WM_MOUSELEAVE and stops once the pointer
// is off the client area or another window covers it.
void win_leave_emulation_tick();

// Whether a screen point, or the platform's pointer, lies on the client area.
bool win_point_in_client(int32_t x, int32_t y);
bool win_pointer_in_client();

}  // namespace vq

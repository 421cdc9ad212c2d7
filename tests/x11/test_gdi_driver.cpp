// The "GDI" driver in a real X server: a graphics mode opens a window whose
// keys, close button and pointer reach the program as the runtime's own key
// codes, events and mouse state, and whose pixels are the framebuffer's.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "gfx/core/context.h"
#include "gfx/drivers/x11/gdi_driver.h"
#include "host/x11/x11_platform.h"
#include "vq/state.h"
#include "x11_screen.h"
#include "x11_test_support.h"
#include "xvfb_environment.h"

using namespace vq;

namespace {

// The queued events of one kind, oldest first.
std::vector<EventRecord> events_of(int kind) {
    GfxState *state = gfx_state();
    std::vector<EventRecord> picked;
    rt_lock_acquire(state->event_lock);
    for (int i = state->event_read; i != state->event_write; i = (i + 1) % GFX_EVENT_SLOTS) {
        if (state->events[i].kind == kind) picked.push_back(state->events[i]);
    }
    rt_lock_release(state->event_lock);
    return picked;
}

int events_of_kind(int kind) { return static_cast<int>(events_of(kind).size()); }

void forget_events() {
    GfxState *state = gfx_state();
    rt_lock_acquire(state->event_lock);
    state->event_read = state->event_write;
    rt_lock_release(state->event_lock);
}

void lock_screen_for_program() { lock_screen(); }
void unlock_screen_for_program() { unlock_screen(); }

class GdiDriver : public testing::Test {
protected:
    void SetUp() override {
        setenv("VORAV", "GDI", 1);
        ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
        ASSERT_EQ(gfx_state()->driver, &gdi_driver);
        window_ = x11_host_window().window;
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        id_ = std::to_string(window_);
        std::this_thread::sleep_for(100ms);  // the first exposure
        while (gfx_key_waiting()) gfx_key_wait();
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
        gfx_screen(0, 0, 0, 0, 0);
        unsetenv("VORAV");
    }

    void xdotool(const std::string &args) { ASSERT_EQ(run_with_display("xdotool " + args), 0) << args; }

    Window window_ = 0;
    Display *display_ = nullptr;
    std::string id_;
};

TEST_F(GdiDriver, KeysArriveAsKeyCodes) {
    struct Case {
        const char *keys;
        int code;
    };
    const Case cases[] = {
        {"F1", 0x3BFF},    {"shift+F1", 0x54FF}, {"ctrl+F1", 0x5EFF}, {"alt+F1", 0x68FF},
        {"F11", 0x85FF},   {"F12", 0x86FF},      {"alt+a", 0x1EFF},   {"ctrl+a", 1},
        {"a", 'a'},        {"shift+a", 'A'},     {"Up", 0x48FF},      {"ctrl+Up", 0x8DFF},
        {"alt+Up", 0x98FF}, {"KP_Up", 0x48FF},   {"alt+F4", 0x6BFF},  {"Return", 13},
        {"alt+7", 0x7EFF}, {"Delete", 0x53FF},   {"Tab", 9},          {"shift+Tab", 0x0FFF},
        {"ctrl+Tab", 0x94FF}, {"ctrl+Return", 10}, {"ctrl+KP_Enter", 10}, {"KP_Enter", 13},
    };
    for (const Case &c : cases) {
        xdotool(std::string("key ") + c.keys);
        EXPECT_EQ(next_key(), c.code) << c.keys;
        EXPECT_EQ(next_key(60ms), 0) << "only one code for " << c.keys;
    }
}

// A release reports its own key's character (scan code, character).
TEST_F(GdiDriver, KeyReleasesCarryTheirOwnCharacter) {
    struct Case {
        const char *keys;
        std::vector<std::pair<int, int>> releases;
    };
    const Case cases[] = {
        {"keydown shift key b keyup shift", {{48, 'B'}, {42, 0}}},
        {"keydown a key F1 keyup a", {{59, 0}, {30, 'a'}}},
    };
    for (const Case &c : cases) {
        forget_events();
        xdotool(c.keys);
        std::vector<std::pair<int, int>> got;
        EXPECT_TRUE(eventually([&] {
            got.clear();
            for (const EventRecord &e : events_of(EV_KEY_UP)) got.emplace_back(e.word[0], e.word[1]);
            return got.size() >= c.releases.size();
        }));
        EXPECT_EQ(got, c.releases) << c.keys;
        while (gfx_key_waiting()) gfx_key_wait();
    }
}

TEST_F(GdiDriver, CloseRequestPostsTheCloseKeyThenTheEventAndTheWindowStays) {
    send_close_request(display_, window_);
    EXPECT_EQ(next_key(), VQ_KEY_CLOSE);
    EXPECT_EQ(events_of_kind(EV_CLOSE_REQUEST), 1);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display_, window_, &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(GdiDriver, MouseFollowsThePointer) {
    xdotool("mousemove --window " + id_ + " 100 60");
    int x = -1, y = -1, wheel = -1, buttons = -1, clip = -1;
    ASSERT_TRUE(eventually([&] { return rt_get_mouse(&x, &y, &wheel, &buttons, &clip) == 0 && x == 100; }));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(wheel, 0);

    xdotool("click 4");
    EXPECT_TRUE(eventually([&] { return rt_get_mouse(&x, &y, &wheel, nullptr, nullptr) == 0 && wheel == 1; }));

    // Moving the pointer from the program: the window thread's connection
    // carries it out while the program holds the display.
    // Held across both calls: the motion the move causes would otherwise
    // report the column it reached before the position is read back.
    lock_screen();
    ASSERT_EQ(rt_set_mouse(10000, 10, -1, -1), 0);
    ASSERT_EQ(rt_get_mouse(&x, &y, nullptr, nullptr, nullptr), 0);
    unlock_screen();
    EXPECT_EQ(x, 10000);
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, win_x = 0, win_y = 0;
    unsigned mask = 0;
    XQueryPointer(display_, window_, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask);
    EXPECT_EQ(win_x, 639);
    EXPECT_EQ(win_y, 10);

    xdotool("mousemove 1270 1010");
    EXPECT_TRUE(eventually([&] { return rt_get_mouse(&x, &y, &wheel, &buttons, &clip) == 1; }));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(clip, -1);
}

// Sixty moves that arrive while the window thread is held up: the last
// move event has the final position, and the motions add up to the path.
TEST_F(GdiDriver, QueuedMovesEndAtTheFinalPosition) {
    xdotool("mousemove --window " + id_ + " 50 200");
    int x = -1, y = -1;
    ASSERT_TRUE(eventually([&] { return rt_get_mouse(&x, &y, nullptr, nullptr, nullptr) == 0 && x == 50; }));
    forget_events();
    std::string steps;
    for (int step = 1; step <= 60; ++step)
        steps += " mousemove --window " + id_ + " " + std::to_string(50 + step) + " 200";
    lock_screen_for_program();
    xdotool(steps);
    unlock_screen_for_program();
    ASSERT_TRUE(eventually([&] { return rt_get_mouse(&x, &y, nullptr, nullptr, nullptr) == 0 && x == 110; }));
    std::vector<EventRecord> moves = events_of(EV_POINTER_MOVE);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().word[0], 110);
    EXPECT_EQ(moves.back().word[1], 200);
    int dx = 0, dy = 0;
    for (const EventRecord &m : moves) {
        dx += m.word[2];
        dy += m.word[3];
    }
    EXPECT_EQ(dx, 60);
    EXPECT_EQ(dy, 0);
}

// Every bell of a print rings; the server counts them for any client that
// asks to hear of them.
TEST_F(GdiDriver, EveryPrintedBellRings) {
    int opcode = 0, event_base = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    ASSERT_TRUE(XkbQueryExtension(display_, &opcode, &event_base, &error_base, &major, &minor));
    ASSERT_TRUE(XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
    XSync(display_, False);
    int rung = 0;
    auto count_bells = [&] {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == event_base && reinterpret_cast<XkbEvent *>(&event)->any.xkb_type == XkbBellNotify)
                ++rung;
        }
    };
    struct Case {
        const char *text;
        int bells;
    };
    const std::string forty(40, '\a');
    const Case cases[] = {{"\a\a\a", 3}, {"one\a", 1}, {forty.c_str(), 40}};
    for (const Case &c : cases) {
        rung = 0;
        gfx_print(c.text, static_cast<int32_t>(std::strlen(c.text)), 0);
        EXPECT_TRUE(eventually([&] {
            count_bells();
            return rung >= c.bells;
        })) << rung;
        std::this_thread::sleep_for(100ms);
        count_bells();
        EXPECT_EQ(rung, c.bells) << c.text;
    }
}

TEST_F(GdiDriver, WindowShowsTheFramebufferAndItsTitle) {
    gfx_line(nullptr, 10.0f, 20.0f, 200.0f, 100.0f, 4, 2, 0xFFFF, COORD_ABS_ABS);
    gfx_set_window_title(rt_str_from_cstr("renamed"));
    RgbImage shown;
    auto pixel = [&shown](int x, int y) {
        size_t i = (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3;
        return (shown.rgb[i] << 16) | (shown.rgb[i + 1] << 8) | shown.rgb[i + 2];
    };
    EXPECT_TRUE(eventually([&] {
        shown = grab_window(display_, window_, 640, 480);
        return shown.width == 640 && pixel(10, 20) != 0;
    }));
    ASSERT_EQ(shown.width, 640);
    EXPECT_EQ(pixel(10, 20), 0xAA0000);   // attribute 4: red
    EXPECT_EQ(pixel(200, 100), 0xAA0000);
    EXPECT_EQ(pixel(201, 100), 0x000000);
    EXPECT_EQ(pixel(9, 20), 0x000000);

    EXPECT_TRUE(eventually([&] {
        char *title = nullptr;
        bool renamed = XFetchName(display_, window_, &title) && title && std::string(title) == "renamed";
        if (title) XFree(title);
        return renamed;
    }));
}

// A key event another client sends, as the server's keymap does not see it.
void send_key_press(Display *display, Window window, unsigned keycode) {
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.keycode = keycode;
    event.xkey.same_screen = True;
    XSendEvent(display, window, True, KeyPressMask, &event);
    XFlush(display);
}

constexpr int SCAN_A = 30, SCAN_B = 48, SCAN_LEFT_SHIFT = 42;

// The held-key array says what the server's keyboard says: keys held and
// let go, a key held while the window had no focus once the focus is back,
// and nothing for a key press another client merely sent.
TEST_F(GdiDriver, HeldKeysAreTheServersKeyboard) {
    xdotool("keydown a");
    EXPECT_TRUE(eventually([] { return gfx_key_down(SCAN_A) != 0; }));
    xdotool("keyup a");
    EXPECT_TRUE(eventually([] { return gfx_key_down(SCAN_A) == 0; }));

    // Another window takes the focus, and a key goes down there: one that
    // does not repeat, or its repeats would tell.
    const Window other = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 700, 0, 50, 50, 0, 0, 0);
    XMapWindow(display_, other);
    XSync(display_, False);
    XSetInputFocus(display_, other, RevertToNone, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(eventually([] { return events_of_kind(EV_FOCUS_LOST) > 0; }));
    xdotool("keydown Shift_L");
    XSetInputFocus(display_, window_, RevertToNone, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(eventually([] { return gfx_key_down(SCAN_LEFT_SHIFT) != 0; })) << "held before the focus came back";
    xdotool("keyup Shift_L");
    EXPECT_TRUE(eventually([] { return gfx_key_down(SCAN_LEFT_SHIFT) == 0; }));
    XDestroyWindow(display_, other);

    while (gfx_key_waiting()) gfx_key_wait();
    send_key_press(display_, window_, static_cast<unsigned>(SCAN_B + 8));
    EXPECT_EQ(next_key(), 'b') << "the sent press is a key like any other";
    std::this_thread::sleep_for(100ms);  // several passes
    EXPECT_EQ(gfx_key_down(SCAN_B), 0) << "but the keyboard never held it";
}

// Rows far apart are sent as runs of their own, and rows whose pixels did
// not change are shown again when the palette they go through changed.
TEST_F(GdiDriver, SeparateRunsAndRepaintedColoursReachTheWindow) {
    RgbImage shown;
    auto pixel = [&shown](int x, int y) {
        size_t i = (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3;
        return (shown.rgb[i] << 16) | (shown.rgb[i + 1] << 8) | shown.rgb[i + 2];
    };
    auto grab = [&] {
        shown = grab_window(display_, window_, 640, 480);
        return shown.width == 640;
    };
    gfx_line(nullptr, 10.0f, 20.0f, 200.0f, 30.0f, 4, 2, 0xFFFF, COORD_ABS_ABS);
    gfx_line(nullptr, 10.0f, 300.0f, 200.0f, 310.0f, 2, 2, 0xFFFF, COORD_ABS_ABS);
    EXPECT_TRUE(eventually([&] { return grab() && pixel(10, 20) == 0xAA0000 && pixel(10, 310) == 0x00AA00; }));

    gfx_palette(4, 0, 0, 255);  // attribute 4 becomes blue; every row is marked
    EXPECT_TRUE(eventually([&] { return grab() && pixel(10, 20) != 0xAA0000; }));
    EXPECT_EQ(pixel(10, 20) & 0xFFFF00, 0) << std::hex << pixel(10, 20);
    EXPECT_NE(pixel(10, 20), 0);
    EXPECT_EQ(pixel(10, 310), 0x00AA00);
}

// Rows are sent only when marked dirty: pixels written behind the drawing
// protocol's back stay unseen until their row is marked.
TEST_F(GdiDriver, OnlyDirtyRowsReachTheWindow) {
    auto shown_pixel = [this](int x, int y) {
        RgbImage one = grab_window(display_, window_, 640, 480);
        size_t i = (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3;
        return one.width == 640 ? (one.rgb[i] << 16) | (one.rgb[i + 1] << 8) | one.rgb[i + 2] : -1;
    };
    GfxState *state = gfx_state();
    lock_screen();
    state->page[0][100 * state->pitch + 50] = 14;  // yellow, row not marked
    unlock_screen();
    std::this_thread::sleep_for(100ms);  // several passes
    EXPECT_EQ(shown_pixel(50, 100), 0x000000);

    lock_screen();
    state->dirty[100] = 1;
    unlock_screen();
    EXPECT_TRUE(eventually([&] { return shown_pixel(50, 100) == 0xFFFF55; }));
}

bool window_size(Display *display, int *width, int *height, bool *override_redirect) {
    TopWindow top;
    if (!top_window(display, &top)) return false;
    *width = top.width;
    *height = top.height;
    *override_redirect = top.override_redirect;
    return true;
}

TEST_F(GdiDriver, AltEnterTogglesFullScreenAndBack) {
    int width = 0, height = 0;
    bool override_redirect = false;
    int screen_width = DisplayWidth(display_, DefaultScreen(display_));
    xdotool("key alt+Return");
    EXPECT_TRUE(eventually([&] {
        return window_size(display_, &width, &height, &override_redirect) && width == screen_width;
    })) << width;
    EXPECT_EQ(height, DisplayHeight(display_, DefaultScreen(display_)));
    EXPECT_TRUE(override_redirect);
    xdotool("key F1");
    EXPECT_EQ(next_key(), 0x3BFF) << "keys reach the full-screen window";

    xdotool("key alt+Return");
    EXPECT_TRUE(eventually([&] { return window_size(display_, &width, &height, &override_redirect) && width == 640; }));
    EXPECT_EQ(height, 480);
    EXPECT_FALSE(override_redirect);
}

// Alt's release is easily lost while the window is made anew; afterwards
// plain keys must still be plain.
TEST_F(GdiDriver, NoModifierStaysHeldAfterAltEnterBackToAWindow) {
    int width = 0, height = 0;
    bool override_redirect = false;
    int screen_width = DisplayWidth(display_, DefaultScreen(display_));
    for (int round = 0; round < 4; ++round) {
        xdotool("key alt+Return");
        ASSERT_TRUE(eventually([&] {
            return window_size(display_, &width, &height, &override_redirect) && width == screen_width;
        }));
        xdotool("key alt+Return");
        ASSERT_TRUE(eventually([&] { return window_size(display_, &width, &height, &override_redirect) && width == 640; }));
        xdotool("key z");
        EXPECT_EQ(next_key(), 'z') << "round " << round;
        EXPECT_EQ(next_key(60ms), 0) << "round " << round;
    }
}

// The program keeps drawing while Alt+Enter makes the window anew, to full
// screen and back, on the window thread: the mode's state is shared only
// under the display lock, and the window made last shows what was drawn.
TEST_F(GdiDriver, DrawingGoesOnWhileAltEnterMakesTheWindowAnew) {
    std::thread keys([] { run_with_display("xdotool key alt+Return sleep 0.4 key alt+Return"); });
    TopWindow top;
    bool full_screen_seen = false;
    const auto end = std::chrono::steady_clock::now() + 1500ms;
    for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
        const float y = static_cast<float>(n % 480);
        gfx_line(nullptr, 0.0f, y, 639.0f, y, static_cast<uint32_t>(1 + n % 14), 0, 0xFFFF, COORD_ABS_ABS);
        if (n % 20 == 0 && top_window(display_, &top) && top.width != 640) full_screen_seen = true;
        std::this_thread::sleep_for(1ms);
    }
    keys.join();
    EXPECT_TRUE(full_screen_seen);
    gfx_line(nullptr, 10.0f, 20.0f, 200.0f, 100.0f, 4, 2, 0xFFFF, COORD_ABS_ABS);
    RgbImage shown;
    EXPECT_TRUE(eventually([&] {
        if (!top_window(display_, &top) || top.width != 640) return false;
        shown = grab_window(display_, top.id, 640, 480);
        return shown.width == 640 && shown.rgb[(20 * 640 + 10) * 3] == 0xAA && shown.rgb[(100 * 640 + 200) * 3] == 0xAA;
    })) << "a window of " << top.width << " pixels";
}

TEST(GdiDriverFlags, NoToggleKeepsTheWindow) {
    setenv("VORAV", "GDI", 1);
    ASSERT_EQ(gfx_screen(12, 0, 0, SF_NO_TOGGLE, 0), 0);
    ASSERT_EQ(run_with_display("xdotool key alt+Return key F1"), 0);
    EXPECT_EQ(next_key(), 0x3BFF) << "the keys after Alt+Enter were handled";
    Display *display = XOpenDisplay(nullptr);
    int width = 0, height = 0;
    bool override_redirect = true;
    EXPECT_TRUE(window_size(display, &width, &height, &override_redirect));
    EXPECT_EQ(width, 640);
    EXPECT_FALSE(override_redirect);
    XCloseDisplay(display);
    gfx_screen(0, 0, 0, 0, 0);
    unsetenv("VORAV");
}

// The program holds the display for a long draw while the window gets keys
// and a close request; nothing deadlocks, and leaving the mode with the lock
// still held (the exit path) finishes.
TEST_F(GdiDriver, LongHoldOfTheDisplayNeitherDeadlocksNorBlocksExit) {
    lock_screen_for_program();
    xdotool("key F1");
    send_close_request(display_, window_);
    std::this_thread::sleep_for(200ms);
    unlock_screen_for_program();
    EXPECT_EQ(next_key(), 0x3BFF);
    EXPECT_EQ(next_key(), VQ_KEY_CLOSE);

    lock_screen_for_program();
    std::this_thread::sleep_for(50ms);  // the window thread now waits for the lock
    gfx_screen(0, 0, 0, 0, 0);           // tears the driver down with the lock held
    EXPECT_EQ(gfx_state(), nullptr);
}

TEST(GdiDriverStart, NoDisplayFailsCleanlyToTextMode) {
    std::string keep = std::getenv("DISPLAY");
    setenv("DISPLAY", ":4711", 1);
    setenv("VORAV", "GDI", 1);
    EXPECT_EQ(gfx_screen(12, 0, 0, 0, 0), 1);
    EXPECT_EQ(gfx_state(), nullptr);
    setenv("DISPLAY", keep.c_str(), 1);
    unsetenv("VORAV");
}

}  // namespace

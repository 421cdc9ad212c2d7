// The "DirectX" driver in a real X server: the first driver of the list,
// its picture converted into a shared-memory image and shown pixel for
// pixel, the held keys read from the keyboard, full screen in a display
// mode of its own that always goes back, a surface that is rebuilt when it
// goes away, and the wait for the retrace.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gfx/core/context.h"
#include "gfx/core/mode.h"
#include "gfx/drivers/blitter.h"
#include "gfx/drivers/window_layer.h"
#include "gfx/drivers/x11/dd_driver.h"
#include "gfx/drivers/x11/gdi_driver.h"
#include "host/x11/x11_vsync.h"
#include "vq/state.h"
#include "x11_screen.h"
#include "x11_test_support.h"
#include "xvfb_environment.h"

using namespace vq;

namespace {

struct ScreenSize {
    int width = 0, height = 0;
    bool operator==(const ScreenSize &) const = default;
};

// Asked over a new connection each time: a connection learns the screen's
// size when it is opened.
ScreenSize screen_size() {
    Display *d = XOpenDisplay(nullptr);
    if (!d) return {};
    ScreenSize s{DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    XCloseDisplay(d);
    return s;
}

// Adds modes of these sizes to the server's one output, as a test of mode
// changes needs: Xvfb offers only its screen size.
void add_modes(const std::vector<ScreenSize> &sizes) {
    for (ScreenSize s : sizes) {
        std::string name = std::to_string(s.width) + "x" + std::to_string(s.height) + "_test";
        std::string w = std::to_string(s.width), h = std::to_string(s.height);
        // Timings that only need to be plausible: the server shows nothing.
        std::string timings = "25.18 " + w + " " + std::to_string(s.width + 16) + " " + std::to_string(s.width + 112) +
                              " " + std::to_string(s.width + 160) + " " + h + " " + std::to_string(s.height + 10) +
                              " " + std::to_string(s.height + 12) + " " + std::to_string(s.height + 45);
        ASSERT_EQ(run_with_display("xrandr --newmode " + name + " " + timings + " && xrandr --addmode screen " + name),
                  0)
            << name;
    }
}

// The picture the window must show: every framebuffer pixel in the
// server's channel widths (8 bits each on a 24-bit server, 5:6:5 on a
// 16-bit one), inside a screen-sized black frame at (0, top).
RgbImage expected_picture(int frame_width, int frame_height, int top) {
    const GfxState &s = *gfx_state();
    RgbImage out;
    if (frame_width < s.width || frame_height < top + s.height) return out;  // not our window
    out.width = frame_width;
    out.height = frame_height;
    out.rgb.assign(static_cast<size_t>(frame_width) * static_cast<size_t>(frame_height) * 3, 0);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const uint8_t *p = s.visible_buffer + static_cast<size_t>(y) * s.pitch + x * s.bytes_per_pixel;
            uint8_t rgb[3];
            if (s.bytes_per_pixel == 1) {
                uint32_t c = s.device_palette[*p];
                rgb[0] = static_cast<uint8_t>(c), rgb[1] = static_cast<uint8_t>(c >> 8), rgb[2] = static_cast<uint8_t>(c >> 16);
            } else {
                uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
                rgb[0] = static_cast<uint8_t>(v >> 11), rgb[1] = static_cast<uint8_t>((v >> 5) & 63), rgb[2] = static_cast<uint8_t>(v & 31);
            }
            std::memcpy(&out.rgb[(static_cast<size_t>(y + top) * frame_width + x) * 3], rgb, 3);
        }
    }
    return out;
}

// Something in many colours on every part of the picture.
void draw_scene() {
    const GfxState &s = *gfx_state();
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    for (int i = 0; i < 16; ++i) {
        float f = static_cast<float>(i);
        uint32_t colour = s.depth == 8 ? static_cast<uint32_t>(i) : 0x102030u * static_cast<uint32_t>(i) + 0x0F0F0Fu;
        gfx_line(nullptr, f * w / 16, 0, w - 1 - f * w / 16, h - 1, colour, 0, 0xFFFF, COORD_ABS_ABS);
        gfx_ellipse(nullptr, w / 2, h / 2, f * h / 32, colour, 0, 0, 0, 0, COORD_ABS_ABS);
    }
    gfx_line(nullptr, 0, 0, w - 1, 0, s.depth == 8 ? 14u : 0xFFFF55u, 0, 0xFFFF, COORD_ABS_ABS);
    gfx_line(nullptr, 0, h - 1, w - 1, h - 1, s.depth == 8 ? 12u : 0xFF5555u, 0, 0xFFFF, COORD_ABS_ABS);
}

// Polls the program's window until it shows the picture, for a second.
::testing::AssertionResult shows_picture(Display *display, int top = 0, std::chrono::milliseconds within = 1000ms) {
    RgbImage shown, expected;
    bool same = eventually(
        [&] {
            TopWindow w;
            if (!top_window(display, &w)) return false;
            shown = grab_window(display, w.id, w.width, w.height);
            expected = expected_picture(w.width, w.height, top);
            return shown == expected;
        },
        within);
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << first_difference(shown, expected);
}

void forget_events() {
    GfxState *state = gfx_state();
    rt_lock_acquire(state->event_lock);
    state->event_read = state->event_write;
    rt_lock_release(state->event_lock);
}

bool event_queued(int kind) {
    GfxState *state = gfx_state();
    bool found = false;
    rt_lock_acquire(state->event_lock);
    for (int i = state->event_read; i != state->event_write; i = (i + 1) % GFX_EVENT_SLOTS) {
        found = found || state->events[i].kind == kind;
    }
    rt_lock_release(state->event_lock);
    return found;
}

int held_keys() {
    int n = 0;
    for (int scan = 0; scan < 128; ++scan) n += gfx_key_down(scan) != 0;
    return n;
}

class DdDriver : public testing::Test {
protected:
    void SetUp() override {
        unsetenv("VORAV");
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        gfx_screen(0, 0, 0, 0, 0);
        mode_set_driver_list(nullptr);
        if (display_) XCloseDisplay(display_);
    }
    void start(int mode, int flags = 0) {
        ASSERT_EQ(gfx_screen(mode, 0, 0, flags, 0), 0);
        ASSERT_EQ(gfx_state()->driver, &dd_driver);
    }
    void xdotool(const std::string &args) { ASSERT_EQ(run_with_display("xdotool " + args), 0) << args; }

    Display *display_ = nullptr;
};

TEST_F(DdDriver, IsTheDefaultAndShowsOnlyDirtyRowsPixelExact) {
    start(12);
    EXPECT_EQ(window_layer().blitter, get_blitter(32, 0)) << "converted into the 32-bit surface";
    // Gaining the focus redraws every row; that must be over before the
    // rows not marked are looked at.
    ASSERT_TRUE(eventually([] { return event_queued(EV_FOCUS_GAINED); }));
    draw_scene();
    EXPECT_TRUE(shows_picture(display_));

    // Pixels written behind the drawing protocol's back stay unseen until
    // their row is marked.
    GfxState *state = gfx_state();
    lock_screen();
    state->page[0][100 * state->pitch + 50] = 14;
    unlock_screen();
    std::this_thread::sleep_for(100ms);  // several passes
    TopWindow w;
    ASSERT_TRUE(top_window(display_, &w));
    RgbImage shown = grab_window(display_, w.id, w.width, w.height);
    EXPECT_NE(shown, expected_picture(w.width, w.height, 0));
    lock_screen();
    state->dirty[100] = 1;
    unlock_screen();
    EXPECT_TRUE(shows_picture(display_));
}

TEST_F(DdDriver, HeldKeysComeFromTheKeyboardAndClearWhenTheFocusGoes) {
    constexpr int SCAN_CTRL = 29, SCAN_LEFT_SHIFT = 42;
    start(12);
    xdotool("keydown Control_R");
    // Right Ctrl is an extended key: it counts as its base scan code.
    EXPECT_TRUE(eventually([] { return gfx_key_down(SCAN_CTRL) != 0; }));
    EXPECT_EQ(held_keys(), 1);

    // Another window takes the focus while the key is still held.
    TopWindow ours;
    ASSERT_TRUE(top_window(display_, &ours));
    Window other = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(display_, other);
    XSync(display_, False);
    XSetInputFocus(display_, other, RevertToParent, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(eventually([] { return held_keys() == 0; }));
    std::this_thread::sleep_for(100ms);  // passes while inactive keep it so
    EXPECT_EQ(held_keys(), 0);

    // Keys that went up and down while the focus was elsewhere sent this
    // window no events; the keyboard as it stands counts once it is back.
    xdotool("keyup Control_R");
    xdotool("keydown Shift_L");
    XSetInputFocus(display_, ours.id, RevertToParent, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(eventually([] { return gfx_key_down(SCAN_LEFT_SHIFT) != 0; })) << "held before the focus came back";
    EXPECT_EQ(gfx_key_down(SCAN_CTRL), 0) << "released while the focus was elsewhere";
    xdotool("keyup Shift_L");
    EXPECT_TRUE(eventually([] { return held_keys() == 0; }));
    XDestroyWindow(display_, other);
}

TEST_F(DdDriver, WindowDestroyedByAnotherProgramIsRebuiltWhereItWas) {
    start(12);
    draw_scene();
    ASSERT_TRUE(shows_picture(display_));
    TopWindow before;
    ASSERT_TRUE(top_window(display_, &before));
    XMoveWindow(display_, before.id, 100, 50);
    XSync(display_, False);
    std::this_thread::sleep_for(50ms);
    // The new window may get the old one's id: its creation is what tells.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    xdotool("windowclose " + std::to_string(before.id));
    XEvent event;
    EXPECT_TRUE(eventually([&] { return XCheckTypedEvent(display_, CreateNotify, &event); }));
    // The new window is made, then moved to the old place.
    TopWindow after;
    EXPECT_TRUE(eventually([&] { return top_window(display_, &after) && after.x == 100 && after.y == 50; }))
        << after.x << ", " << after.y;
    EXPECT_TRUE(shows_picture(display_));
}

// Xvfb keeps no real display clock: the rate of its frame notifications
// is measured here (and recorded), not assumed.
TEST(DdVsync, PresentNotifiesEveryFrameOfTheServersClock) {
    X11VsyncWaiter waiter;
    ASSERT_TRUE(x11_vsync_open(waiter));
    constexpr int WAITS = 10;
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < WAITS; ++i) ASSERT_TRUE(x11_vsync_wait(waiter, 100)) << i;
    double period_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / WAITS;
    RecordProperty("frame_period_us", static_cast<int>(period_ms * 1000));
    EXPECT_GT(period_ms, 1.0) << "each wait lasts until the next frame";
    x11_vsync_close(waiter);
}

TEST_F(DdDriver, WaitForTheRetraceWorksWhileTheProgramHoldsTheDisplay) {
    start(12);
    // The wait takes the lock only to hand the retrace over, and the lock is
    // re-entrant; the window thread meanwhile waits for the lock.
    lock_screen();
    dd_wait_vsync();
    dd_wait_vsync();
    unlock_screen();
}

// When Present cannot be asked (here: its connection cannot be opened; Xvfb
// cannot leave the extension out) the wait sleeps one refresh period, 16 ms
// when the server names no rate.
TEST_F(DdDriver, WithoutPresentTheWaitSleepsAFrame) {
    start(12);
    int rate = gfx_state()->refresh_rate;
    std::chrono::steady_clock::duration took;
    {
        DisplayOverride nowhere(":4711");
        auto begin = std::chrono::steady_clock::now();
        dd_wait_vsync();
        took = std::chrono::steady_clock::now() - begin;
    }
    EXPECT_GE(took, std::chrono::milliseconds(rate > 0 ? 1000 / rate : 16));
}

TEST_F(DdDriver, FetchModesListsTheSizesOfTheScreensOwnFormat) {
    int count = -1;
    int *modes = dd_fetch_modes(32, &count);  // no driver running
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(modes[0], (1280 << 16) | 1024);
    std::free(modes);
    count = -1;
    EXPECT_EQ(dd_fetch_modes(24, &count), nullptr) << "the depth must match exactly";
    EXPECT_EQ(count, 0);
}

TEST_F(DdDriver, ColourKeyingAndOpenGlAreRefused) {
    EXPECT_EQ(dd_init("t", 640, 480, 8, 0, SF_COLOR_KEYED), -1);
    dd_exit();
    EXPECT_EQ(dd_init("t", 640, 480, 8, 0, SF_OPENGL), -1);
    dd_exit();
}

// ---- other servers ---------------------------------------------------------

// Servers without a usable MIT-SHM: the extension left out, and a TCP
// connection, to which the server refuses a segment of the program's own.
TEST(DdDriverFallback, WithoutSharedMemoryTheNextDriverIsTaken) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        bool tcp;
    };
    const Case cases[] = {
        {"no extension", {"-extension", "MIT-SHM"}, false},
        {"attach refused", {"-listen", "tcp"}, true},
    };
    unsetenv("VORAV");
    for (const Case &c : cases) {
        XvfbServer server("1280x1024x24", c.args);
        ASSERT_FALSE(server.display().empty()) << c.what;
        DisplayOverride use(c.tcp ? "127.0.0.1:" + std::to_string(server.number()) : server.display());
        ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0) << c.what;
        EXPECT_EQ(gfx_state()->driver, &gdi_driver) << c.what;
        gfx_screen(0, 0, 0, 0, 0);
    }
}

TEST(DdDriverDepth, SixteenBitFramebufferOnASixteenBitServer) {
    XvfbServer server("1280x1024x16");
    ASSERT_FALSE(server.display().empty());
    DisplayOverride use(server.display());
    unsetenv("VORAV");
    int count = 0;
    int *modes = dd_fetch_modes(16, &count);
    EXPECT_EQ(count, 1);
    std::free(modes);
    EXPECT_EQ(dd_fetch_modes(15, &count), nullptr);

    ASSERT_EQ(gfx_screen_sized(640, 480, 16, 1, 0, 0), 0);
    ASSERT_EQ(gfx_state()->driver, &dd_driver);
    EXPECT_EQ(window_layer().blitter, get_blitter(16, 0));
    draw_scene();
    Display *display = XOpenDisplay(nullptr);
    EXPECT_TRUE(shows_picture(display));
    XCloseDisplay(display);
    gfx_screen(0, 0, 0, 0, 0);
}

// ---- full screen -----------------------------------------------------------

// Each test has a server of its own, to which it adds the modes it needs.
class DdFullScreen : public DdDriver {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.display().empty());
        DdDriver::SetUp();
    }

    XvfbServer server_{"1280x1024x24"};
    DisplayOverride use_{server_.display()};
    const ScreenSize desktop_{1280, 1024};
};

TEST_F(DdFullScreen, ModeSearchSetsTheFirstOfferedModeAndCentresThePicture) {
    struct Case {
        int mode;
        std::vector<ScreenSize> offered;
        ScreenSize chosen;
        int top;
    };
    const Case cases[] = {
        {9, {{640, 480}}, {640, 480}, 65},          // 640 x 350 on 640 x 480
        {13, {{320, 200}, {320, 240}}, {320, 200}, 0},  // the exact size when there is one
        {12, {{640, 480}}, {640, 480}, 0},
    };
    std::vector<ScreenSize> added;
    for (const Case &c : cases) {
        for (ScreenSize s : c.offered) {
            if (std::find(added.begin(), added.end(), s) == added.end()) {
                add_modes({s});
                added.push_back(s);
            }
        }
        ASSERT_EQ(gfx_screen(c.mode, 0, 0, SF_FULL_SCREEN, 0), 0) << c.mode;
        ASSERT_EQ(gfx_state()->driver, &dd_driver);
        EXPECT_EQ(screen_size(), c.chosen) << c.mode;
        TopWindow w;
        ASSERT_TRUE(top_window(display_, &w));
        EXPECT_TRUE(w.override_redirect);
        EXPECT_EQ(w.width, c.chosen.width);
        draw_scene();
        EXPECT_TRUE(shows_picture(display_, c.top)) << c.mode;
        gfx_screen(0, 0, 0, 0, 0);
        EXPECT_EQ(screen_size(), desktop_) << "the desktop's mode is back after mode " << c.mode;
    }
}

volatile sig_atomic_t terminate_asked = 0;
void note_terminate(int) { terminate_asked = 1; }

// A program that takes SIGTERM itself lives on after the desktop's mode is
// back, and can set modes again: a window, then full screen once more.
int live_on_after_sigterm(int go) {
    while (!terminate_asked) pause();
    char byte = 0;
    if (gfx_screen(12, 0, 0, 0, 0) != 0) return 4;
    (void)!read(go, &byte, 1);  // until the test has seen the desktop's mode
    if (gfx_screen(12, 0, 0, SF_FULL_SCREEN, 0) != 0 || gfx_state()->driver != &dd_driver) return 5;
    (void)!read(go, &byte, 1);  // until the test has seen the mode again
    return gfx_screen(0, 0, 0, 0, 0) == 0 ? 0 : 6;
}

TEST_F(DdFullScreen, DesktopModeComesBackHoweverTheProgramEnds) {
    add_modes({{640, 480}});
    enum class End { exit_call, sigterm, sigint, sigterm_handled };
    for (End end : {End::exit_call, End::sigterm, End::sigint, End::sigterm_handled}) {
        SCOPED_TRACE(static_cast<int>(end));
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(go[1]);  // a test that fails early ends the child's waits
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (end == End::sigterm_handled) signal(SIGTERM, note_terminate);
            if (gfx_screen(12, 0, 0, SF_FULL_SCREEN, 0) != 0 || gfx_state()->driver != &dd_driver) _exit(3);
            if (end == End::sigterm_handled) _exit(live_on_after_sigterm(go[0]));
            char byte = 0;
            (void)!read(go[0], &byte, 1);  // until the test has seen the mode
            if (end == End::exit_call) std::exit(0);  // the exit handlers close the mode
            for (;;) pause();
        }
        close(go[0]);
        EXPECT_TRUE(eventually([&] { return screen_size() == ScreenSize{640, 480}; }, 5000ms));
        if (end == End::exit_call) (void)!write(go[1], "x", 1);
        else kill(child, end == End::sigint ? SIGINT : SIGTERM);
        if (end == End::sigterm_handled) {
            EXPECT_TRUE(eventually([&] { return screen_size() == desktop_; }, 5000ms));
            (void)!write(go[1], "x", 1);
            EXPECT_TRUE(eventually([&] { return screen_size() == ScreenSize{640, 480}; }, 5000ms));
            (void)!write(go[1], "x", 1);
        }
        close(go[1]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (end == End::exit_call || end == End::sigterm_handled) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), end == End::sigterm ? SIGTERM : SIGINT);
        }
        EXPECT_EQ(screen_size(), desktop_);
    }
    // The children's ends left this process and the shared server alone.
    Display *shared = XOpenDisplay(use_.previous().c_str());
    EXPECT_NE(shared, nullptr) << "the shared server still runs";
    if (shared) XCloseDisplay(shared);
    ASSERT_EQ(gfx_screen(12, 0, 0, SF_FULL_SCREEN, 0), 0);
    EXPECT_EQ(gfx_state()->driver, &dd_driver);
    EXPECT_EQ(screen_size(), (ScreenSize{640, 480}));
}

// The window's connection broken from outside: the desktop's mode comes
// back over the mode's own connection, the program is told its window
// closed, and a later mode set works.
TEST_F(DdFullScreen, DesktopModeComesBackWhenTheWindowsConnectionBreaks) {
    add_modes({{640, 480}});
    ASSERT_EQ(gfx_screen(12, 0, 0, SF_FULL_SCREEN, 0), 0);
    ASSERT_EQ(gfx_state()->driver, &dd_driver);
    ASSERT_EQ(screen_size(), (ScreenSize{640, 480}));
    TopWindow w;
    ASSERT_TRUE(top_window(display_, &w));
    XKillClient(display_, w.id);
    XSync(display_, False);
    EXPECT_TRUE(eventually([&] { return screen_size() == desktop_; }));
    EXPECT_EQ(next_key(), VQ_KEY_CLOSE);
    ASSERT_EQ(gfx_screen(12, 0, 0, SF_FULL_SCREEN, 0), 0);
    EXPECT_EQ(gfx_state()->driver, &dd_driver);
    EXPECT_EQ(screen_size(), (ScreenSize{640, 480}));
    draw_scene();
    EXPECT_TRUE(shows_picture(display_));
}

TEST_F(DdFullScreen, ModeChangedByAnotherProgramIsSetAgain) {
    add_modes({{640, 480}});
    ASSERT_EQ(gfx_screen(12, 0, 0, SF_FULL_SCREEN, 0), 0);
    ASSERT_EQ(gfx_state()->driver, &dd_driver);
    draw_scene();
    ASSERT_TRUE(shows_picture(display_));
    ASSERT_EQ(run_with_display("xrandr -s 1280x1024"), 0);
    EXPECT_TRUE(eventually([] { return screen_size() == ScreenSize{640, 480}; }, 1000ms));
    EXPECT_TRUE(shows_picture(display_));
}

// An inactive full-screen display is left alone; activation redraws every
// row, including those drawn meanwhile.
TEST_F(DdFullScreen, InactiveFullScreenDrawsNothingUntilActivated) {
    add_modes({{640, 480}});
    ASSERT_EQ(gfx_screen(12, 0, 0, SF_FULL_SCREEN, 0), 0);
    ASSERT_EQ(gfx_state()->driver, &dd_driver);
    draw_scene();
    ASSERT_TRUE(shows_picture(display_));
    TopWindow ours;
    ASSERT_TRUE(top_window(display_, &ours));
    RgbImage before = grab_window(display_, ours.id, ours.width, ours.height);

    // Another window, hidden below ours, takes the focus. (Taking the
    // keyboard at the start moved the focus too.)
    forget_events();
    Window other = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(display_, other);
    XLowerWindow(display_, other);
    XSync(display_, False);
    XSetInputFocus(display_, other, RevertToParent, CurrentTime);
    XSync(display_, False);
    ASSERT_TRUE(eventually([] { return event_queued(EV_FOCUS_LOST); }));
    gfx_line(nullptr, 0, 240, 639, 240, 15, 1, 0xFFFF, COORD_ABS_ABS);  // a white box over the middle
    std::this_thread::sleep_for(100ms);                                   // passes while inactive
    RgbImage during = grab_window(display_, ours.id, ours.width, ours.height);
    EXPECT_EQ(during, before) << first_difference(during, before);

    XSetInputFocus(display_, ours.id, RevertToParent, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(shows_picture(display_));
    XDestroyWindow(display_, other);
}

TEST_F(DdFullScreen, AltEnterSetsTheModeAndPutsTheDesktopsBack) {
    add_modes({{640, 480}});
    ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
    ASSERT_EQ(gfx_state()->driver, &dd_driver);
    ASSERT_EQ(run_with_display("xdotool key alt+Return"), 0);
    EXPECT_TRUE(eventually([] { return screen_size() == ScreenSize{640, 480}; }));
    draw_scene();
    EXPECT_TRUE(shows_picture(display_));
    ASSERT_EQ(run_with_display("xdotool key alt+Return"), 0);
    EXPECT_TRUE(eventually([&] { return screen_size() == desktop_; }));
    TopWindow w;
    EXPECT_TRUE(eventually([&] { return top_window(display_, &w) && !w.override_redirect; }));
}

// Without a mode of the picture's size the full-screen start fails, and
// mode set-up's last pass runs the same driver in a window.
TEST_F(DdFullScreen, NoModeOfTheSizeFallsBackToAWindow) {
    static const GfxDriver *only_this[] = {&dd_driver, nullptr};
    mode_set_driver_list(only_this);
    ASSERT_EQ(gfx_screen(12, 0, 0, SF_FULL_SCREEN, 0), 0);
    EXPECT_EQ(gfx_state()->driver, &dd_driver);
    EXPECT_EQ(window_layer().flags & SF_FULL_SCREEN, 0);
    EXPECT_EQ(screen_size(), desktop_);
    TopWindow w;
    ASSERT_TRUE(top_window(display_, &w));
    EXPECT_FALSE(w.override_redirect);
    EXPECT_EQ(w.width, 640);
}

}  // namespace

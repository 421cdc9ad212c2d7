// The "OpenGL" driver against a real X server with GLX (Mesa's software
// renderer under Xvfb): a mode opens a window with a context current on the
// test's thread, GL draws into it, a page copy shows the frame and hands
// the window's input to the program, and every failure of the start falls
// back cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gfx/core/context.h"
#include "gfx/drivers/window_thread.h"
#include "gfx/drivers/x11/dd_driver.h"
#include "gfx/drivers/x11/gdi_driver.h"
#include "gfx/drivers/x11/gl_driver.h"
#include "host/x11/x11_platform.h"
#include "vq/state.h"
#include "vq/vq.h"
#include "x11_screen.h"
#include "xvfb_environment.h"

using namespace vq;

namespace {

using namespace std::chrono_literals;

// The GL calls a test makes, taken as a program takes them.
struct Gl {
    decltype(&glClearColor) ClearColor = nullptr;
    decltype(&glClear) Clear = nullptr;
    decltype(&glReadBuffer) ReadBuffer = nullptr;
    decltype(&glReadPixels) ReadPixels = nullptr;
    decltype(&glBegin) Begin = nullptr;
    decltype(&glEnd) End = nullptr;
    decltype(&glColor3ub) Color3ub = nullptr;
    decltype(&glVertex2i) Vertex2i = nullptr;
    decltype(&glTexCoord2i) TexCoord2i = nullptr;
    decltype(&glEnable) Enable = nullptr;
    decltype(&glDisable) Disable = nullptr;
    decltype(&glGetIntegerv) GetIntegerv = nullptr;
    decltype(&glFinish) Finish = nullptr;

    template <typename Fn>
    static void take(Fn &slot, const char *name) {
        slot = reinterpret_cast<Fn>(gl_proc_address(name));
    }
    static Gl load() {
        Gl g;
        take(g.ClearColor, "glClearColor");
        take(g.Clear, "glClear");
        take(g.ReadBuffer, "glReadBuffer");
        take(g.ReadPixels, "glReadPixels");
        take(g.Begin, "glBegin");
        take(g.End, "glEnd");
        take(g.Color3ub, "glColor3ub");
        take(g.Vertex2i, "glVertex2i");
        take(g.TexCoord2i, "glTexCoord2i");
        take(g.Enable, "glEnable");
        take(g.Disable, "glDisable");
        take(g.GetIntegerv, "glGetIntegerv");
        take(g.Finish, "glFinish");
        return g;
    }

    // A rectangle in the pixel coordinates of gl_projection_2d.
    void rectangle(int left, int top, int right, int bottom) const {
        Begin(GL_QUADS);
        TexCoord2i(0, 0);
        Vertex2i(left, top);
        TexCoord2i(1, 0);
        Vertex2i(right, top);
        TexCoord2i(1, 1);
        Vertex2i(right, bottom);
        TexCoord2i(0, 1);
        Vertex2i(left, bottom);
        End();
    }

    // Pixel (x, y) of the back buffer, y counted from the top, as 0xRRGGBB.
    uint32_t back_pixel(int x, int y, int height) const {
        uint8_t rgba[4] = {};
        ReadBuffer(GL_BACK);
        ReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
    }

    int integer(GLenum what) const {
        GLint v = -1;
        GetIntegerv(what, &v);
        return v;
    }
};

uint32_t shown_pixel(const RgbImage &image, int x, int y) {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
    return (image.rgb[i] << 16) | (image.rgb[i + 1] << 8) | image.rgb[i + 2];
}

// Flips until the condition holds, as a program's frame loop would.
template <typename Condition>
bool flipping_until(Condition condition, std::chrono::milliseconds within = 3000ms) {
    auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        copy_page(-1, -1);
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

int set_gl_mode(int width, int height, int depth, int flags) {
    return gfx_screen_sized(width, height, depth, 1, SF_OPENGL | flags, 0);
}

class GlMode : public testing::Test {
protected:
    void SetUp() override {
        unsetenv("VORAV");
        ASSERT_EQ(set_gl_mode(WIDTH, HEIGHT, 32, 0), 0);
        ASSERT_EQ(gfx_state()->driver, &gl_driver);
        gl_ = Gl::load();
        ASSERT_NE(gl_.ReadPixels, nullptr);
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        window_ = x11_host_window().window;
        copy_page(-1, -1);
        while (gfx_key_waiting()) gfx_key_wait();
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
        gfx_screen(0, 0, 0, 0, 0);
    }

    void xdotool(const std::string &args) { ASSERT_EQ(run_with_display("xdotool " + args), 0) << args; }

    // A dark blue frame with a red rectangle at (10, 20)-(30, 40).
    void draw_frame() const {
        gl_projection_2d();
        gl_.ClearColor(0.0f, 0.0f, 0.5f, 1.0f);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        gl_.Color3ub(255, 0, 0);
        gl_.rectangle(10, 20, 30, 40);
    }

    static constexpr int WIDTH = 160, HEIGHT = 120;
    Gl gl_;
    Display *display_ = nullptr;
    Window window_ = 0;
};

TEST_F(GlMode, FindsBgraAndShowsWhatGlDrewOnTheFlip) {
    ASSERT_NE(gl_extension_text(), nullptr);
    EXPECT_TRUE(has_extension(*gl_extension_text(), "GL_EXT_bgra"));
    EXPECT_TRUE(has_extension(*gl_extension_text(), "GLX_ARB_multisample")) << "the GLX list is in the text too";

    draw_frame();
    EXPECT_EQ(gl_.back_pixel(10, 20, HEIGHT), 0xFF0000u);
    EXPECT_EQ(gl_.back_pixel(29, 39, HEIGHT), 0xFF0000u);
    EXPECT_EQ(gl_.back_pixel(30, 39, HEIGHT) & 0xFFFF00u, 0u);
    EXPECT_EQ(gl_.back_pixel(9, 20, HEIGHT), gl_.back_pixel(0, 0, HEIGHT)) << "outside: the clear colour";

    // The page copy swaps; nothing is copied between the runtime's pages.
    EXPECT_EQ(copy_page(0, 0), VQ_ERR_FAILED);
    gl_.Finish();
    RgbImage shown = grab_window(display_, window_, WIDTH, HEIGHT);
    ASSERT_EQ(shown.width, WIDTH);
    EXPECT_EQ(shown_pixel(shown, 10, 20), 0xFF0000u);
    EXPECT_EQ(shown_pixel(shown, 30, 20) & 0xFFFF00u, 0u);
    EXPECT_GE(shown_pixel(shown, 100, 100) & 0xFF, 0x7Fu);
}

// The texture helper hands a 32-bit image buffer to GL byte for byte: the
// channels land where they belong only when its BGRA order is honoured.
TEST_F(GlMode, ImageBufferBecomesATextureInItsOwnColours) {
    struct Image {
        uint32_t header[8] = {7, 4, 2, 2, 2 * 4, 0, 0, 0};  // new form, 2 x 2, 32-bit
        uint32_t pixels[4] = {0xFF102030, 0xFFC08040, 0xFF00FF00, 0xFFFFFFFF};
    } image;
    uint32_t texture = gl_texture_from_image(&image);
    ASSERT_NE(texture, 0u);
    gl_projection_2d();
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    gl_.Enable(GL_TEXTURE_2D);
    gl_.Color3ub(255, 255, 255);
    gl_.rectangle(0, 0, 40, 40);  // each texel covers 20 x 20 pixels
    gl_.Disable(GL_TEXTURE_2D);
    EXPECT_EQ(gl_.back_pixel(5, 5, HEIGHT), 0x102030u);
    EXPECT_EQ(gl_.back_pixel(35, 5, HEIGHT), 0xC08040u);
    EXPECT_EQ(gl_.back_pixel(5, 35, HEIGHT), 0x00FF00u);
    gl_texture_delete(texture);

    uint32_t paletted[8 + 1] = {7, 1, 2, 2, 2, 0, 0, 0, 0};
    EXPECT_EQ(gl_texture_from_image(paletted), 0u) << "only 32-bit images";
}

TEST_F(GlMode, KeysAndTheCloseRequestArriveThroughTheFlip) {
    xdotool("key F1");
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(gfx_key_waiting(), 0) << "without a flip nothing handles the window's input";
    EXPECT_TRUE(flipping_until([] { return gfx_key_waiting() != 0; }));
    EXPECT_EQ(gfx_key_wait(), 0x3BFF);

    send_close_request(display_, window_);
    EXPECT_TRUE(flipping_until([] { return gfx_key_waiting() != 0; }));
    EXPECT_EQ(gfx_key_wait(), VQ_KEY_CLOSE);

    // Held keys are read at each flip while the window is active.
    xdotool("keydown a");
    EXPECT_TRUE(flipping_until([] { return gfx_key_down(30) != 0; }));
    xdotool("keyup a");
    EXPECT_TRUE(flipping_until([] { return gfx_key_down(30) == 0; }));
}

// The screen's size as the server has it now.
std::pair<int, int> screen_size(Display *display) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth);
    return {static_cast<int>(width), static_cast<int>(height)};
}

bool covers_the_screen(Display *display, Window window) {
    XWindowAttributes a{};
    return XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable && a.override_redirect &&
           std::pair(a.width, a.height) == screen_size(display);
}

// Xvfb offers one screen size; full screen at the mode's size needs it added.
void offer_screen_size_160x120() {
    run_with_display("xrandr --newmode vq160x120 1.39 160 168 176 184 120 122 124 126 2>/dev/null");
    ASSERT_EQ(run_with_display("xrandr --addmode screen vq160x120"), 0);
}

TEST_F(GlMode, AltEnterGoesFullScreenAtTheNextFlipWithTheSameContext) {
    offer_screen_size_160x120();
    const std::pair<int, int> desktop = screen_size(display_);
    xdotool("key alt+Return");
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(covers_the_screen(display_, window_)) << "nothing happens before the flip";
    ASSERT_TRUE(flipping_until([this] { return covers_the_screen(display_, window_); }));
    EXPECT_EQ(screen_size(display_), std::pair(WIDTH, HEIGHT)) << "the screen took the mode's size";

    draw_frame();
    EXPECT_EQ(gl_.back_pixel(10, 20, HEIGHT), 0xFF0000u) << "the context still draws";
    copy_page(-1, -1);
    gl_.Finish();
    RgbImage shown = grab_window(display_, window_, WIDTH, HEIGHT);
    ASSERT_EQ(shown.width, WIDTH);
    EXPECT_EQ(shown_pixel(shown, 10, 20), 0xFF0000u);
    xdotool("key F1");
    EXPECT_TRUE(flipping_until([] { return gfx_key_waiting() != 0; }));
    EXPECT_EQ(gfx_key_wait(), 0x3BFF) << "keys reach the full-screen window";

    xdotool("key alt+Return");
    EXPECT_TRUE(flipping_until([this, desktop] {
        XWindowAttributes a{};
        return screen_size(display_) == desktop && XGetWindowAttributes(display_, window_, &a) &&
               a.map_state == IsViewable && !a.override_redirect && a.width == WIDTH;
    })) << "back in a window on the desktop's size";
}

TEST(GlFullScreen, StartsOnTheModesSizeAndGivesTheDesktopBack) {
    offer_screen_size_160x120();
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const std::pair<int, int> desktop = screen_size(display);
    ASSERT_EQ(set_gl_mode(160, 120, 32, SF_FULL_SCREEN), 0);
    EXPECT_EQ(screen_size(display), std::pair(160, 120));
    EXPECT_TRUE(covers_the_screen(display, x11_host_window().window));
    gfx_screen(0, 0, 0, 0, 0);
    EXPECT_EQ(screen_size(display), desktop);

    // A size the screen does not offer: the start in full screen fails, and
    // mode set-up's second pass opens a window instead.
    ASSERT_EQ(set_gl_mode(200, 150, 32, SF_FULL_SCREEN), 0);
    EXPECT_EQ(gfx_state()->driver, &gl_driver);
    EXPECT_EQ(screen_size(display), desktop);
    EXPECT_FALSE(covers_the_screen(display, x11_host_window().window));
    gfx_screen(0, 0, 0, 0, 0);
    XCloseDisplay(display);
}

// The driver has no thread of its own, and a program asleep flips nothing:
// SIGTERM still finds the desktop's mode put back.
TEST(GlFullScreen, DesktopModeComesBackOnSigterm) {
    offer_screen_size_160x120();
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const std::pair<int, int> desktop = screen_size(display);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (set_gl_mode(160, 120, 32, SF_FULL_SCREEN) != 0 || gfx_state()->driver != &gl_driver) _exit(3);
        for (;;) pause();
    }
    bool set = false;
    for (int i = 0; i < 500 && !set; ++i) {
        set = screen_size(display) == std::pair(160, 120);
        if (!set) std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(set);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(screen_size(display), desktop);
    XCloseDisplay(display);
}

TEST_F(GlMode, TitleChangesAtTheNextFlip) {
    gfx_set_window_title(rt_str_from_cstr("spinning"));
    copy_page(-1, -1);
    char *title = nullptr;
    ASSERT_TRUE(XFetchName(display_, window_, &title));
    EXPECT_STREQ(title, "spinning");
    XFree(title);
}

// The program may leave the mode while it holds the screen; the driver has
// no display lock to give back, and the next mode's window thread must find
// that lock free.
TEST_F(GlMode, LeavingWithTheScreenLockedLeavesTheDisplayLockAlone) {
    lock_screen();
    gfx_screen(0, 0, 0, 0, 0);
    EXPECT_EQ(gfx_state(), nullptr);
    setenv("VORAV", "GDI", 1);
    ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
    unsetenv("VORAV");
    EXPECT_EQ(gfx_state()->driver, &gdi_driver);
    gfx_line(nullptr, 0.0f, 0.0f, 9.0f, 0.0f, 15, 0, 0xFFFF, COORD_ABS_ABS);  // takes the lock
    std::this_thread::sleep_for(50ms);  // a pass of the window thread
}

TEST(GlLookup, EntryPointsOnlyWhileAnOpenGlModeRuns) {
    EXPECT_EQ(gl_proc_address("glClear"), nullptr) << "text mode";
    ASSERT_EQ(gfx_screen(12, 0, 0, SF_NULL_DRIVER, 0), 0);
    EXPECT_EQ(gl_proc_address("glClear"), nullptr) << "a mode on another driver";
    ASSERT_EQ(set_gl_mode(64, 64, 32, 0), 0);
    EXPECT_NE(gl_proc_address("glClear"), nullptr);
    gfx_screen(0, 0, 0, 0, 0);
    EXPECT_EQ(gl_proc_address("glClear"), nullptr) << "after the mode";
}

// Only the OpenGL driver takes SF_OPENGL, and it takes nothing else.
TEST(GlDriverChoice, OpenGlFlagDecidesBetweenTheDrivers) {
    EXPECT_EQ(gl_init("t", 64, 64, 32, 0, 0), -1);
    gl_exit();
    EXPECT_EQ(gdi_init("t", 64, 64, 32, 0, SF_OPENGL), -1);
    win_exit();

    setenv("VORAV", "OpenGL", 1);
    ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
    EXPECT_EQ(gfx_state()->driver, &dd_driver) << "named, but refusing a mode without SF_OPENGL: the first of the list";
    setenv("VORAV", "GDI", 1);
    ASSERT_EQ(set_gl_mode(64, 64, 32, 0), 0);
    EXPECT_EQ(gfx_state()->driver, &gl_driver) << "named, but refusing SF_OPENGL";
    gfx_screen(0, 0, 0, 0, 0);
    unsetenv("VORAV");
}

TEST(GlDriverStart, MissingLibraryFailsCleanlyToTextMode) {
    gl_use_library("libGL-not-here.so.1");
    EXPECT_EQ(set_gl_mode(64, 64, 32, 0), VQ_ERR_FAILED);
    EXPECT_EQ(gfx_state(), nullptr);
    gl_use_library(nullptr);
    ASSERT_EQ(set_gl_mode(64, 64, 32, 0), 0) << "the next start finds the library again";
    gfx_screen(0, 0, 0, 0, 0);
}

TEST(GlDriverStart, ServerWithoutGlxFailsCleanlyToTextMode) {
    SecondXvfb without_glx("-extension", "GLX");
    ASSERT_FALSE(without_glx.display().empty());
    std::string keep = std::getenv("DISPLAY");
    setenv("DISPLAY", without_glx.display().c_str(), 1);
    EXPECT_EQ(set_gl_mode(64, 64, 32, 0), VQ_ERR_FAILED);
    EXPECT_EQ(gfx_state(), nullptr);
    setenv("DISPLAY", keep.c_str(), 1);
}

TEST(GlDriverStart, FormatFollowsTheModeAndTheFlags) {
    ASSERT_EQ(set_gl_mode(64, 64, 16, SF_STENCIL | SF_MULTISAMPLE), 0);
    GlAttributes chosen = gl_chosen_attributes();
    EXPECT_EQ(chosen.red_bits, 5);
    EXPECT_EQ(chosen.alpha_bits, 0);
    EXPECT_EQ(chosen.depth_bits, 16);
    EXPECT_EQ(chosen.stencil_bits, 8);
    Gl gl = Gl::load();
    EXPECT_GE(gl.integer(GL_DEPTH_BITS), 16);
    EXPECT_GE(gl.integer(GL_STENCIL_BITS), 8);
    // The software renderer offers 4 samples, so the first choice holds.
    EXPECT_EQ(gl_chosen_samples(), 4);
    EXPECT_EQ(gl.integer(GL_SAMPLES), 4);

    ASSERT_EQ(set_gl_mode(64, 64, 32, 0), 0);
    chosen = gl_chosen_attributes();
    EXPECT_EQ(chosen.red_bits, 8) << "a 16-bit start leaves nothing to the next";
    EXPECT_EQ(chosen.alpha_bits, 8);
    EXPECT_EQ(chosen.stencil_bits, 0);
    EXPECT_EQ(gl_chosen_samples(), 0);
    gfx_screen(0, 0, 0, 0, 0);
}

TEST(GlDriverModes, FetchListsTheScreenOnlyForItsExactPixelSize) {
    int count = -1;
    int *modes = gl_fetch_modes(32, &count);
    ASSERT_NE(modes, nullptr);
    bool desktop = false;
    for (int i = 0; i < count; ++i) desktop |= modes[i] == ((1280 << 16) | 1024);
    EXPECT_TRUE(desktop);
    std::free(modes);
    modes = gl_fetch_modes(24, &count);
    EXPECT_EQ(modes, nullptr);
    EXPECT_EQ(count, 0);
}

}  // namespace

// The demo end to end in a real X server: its window, once the scene waits
// for its key, shows exactly the capture tool's final frame; then one key,
// or the close button, ends it with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <X11/Xlib.h>

#include "x11_screen.h"
#include "xvfb_environment.h"

namespace {

using namespace std::chrono_literals;

class DemoWindow : public testing::Test {
protected:
    static void SetUpTestSuite() {
        final_frame = new RgbImage(capture_final_frame());
        ASSERT_EQ(final_frame->width, 640);
    }
    static void TearDownTestSuite() {
        delete final_frame;
        final_frame = nullptr;
    }

    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        pid_ = spawn_program(VQ_DEMO_PATH, {"VORAV=GDI"});
        ASSERT_GT(pid_, 0);
    }
    void TearDown() override {
        kill_program(pid_);
        if (display_) XCloseDisplay(display_);
    }

    // Waits until the window shows the final frame: the scene then sits in
    // its final wait for a key.
    Window wait_for_final_frame() { return wait_for_window_showing(display_, "vqdemo", *final_frame, 180); }

    int exit_status() { return program_exit_status(pid_); }

    static inline RgbImage *final_frame = nullptr;
    Display *display_ = nullptr;
    int pid_ = -1;
};

TEST_F(DemoWindow, ShowsTheCapturedFinalFrameAndEndsOnAKey) {
    Window window = wait_for_final_frame();
    ASSERT_NE(window, 0u);
    ASSERT_EQ(run_with_display("xdotool windowfocus --sync " + std::to_string(window) + " key space"), 0);
    EXPECT_EQ(exit_status(), 0);
}

TEST_F(DemoWindow, EndsOnTheCloseButtonToo) {
    Window window = wait_for_final_frame();
    ASSERT_NE(window, 0u);
    send_close_request(display_, window);
    EXPECT_EQ(exit_status(), 0);
}

}  // namespace

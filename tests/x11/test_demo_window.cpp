// The demo end to end in a real X server: its window, once the scene waits
// for its key, shows exactly the capture tool's final frame; then one key,
// or the close button, ends it with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

    // Starts the demo with the given environment entries on the server
    // DISPLAY names.
    void start(const std::vector<std::string> &environment) {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        pid_ = spawn_program(VQ_DEMO_PATH, environment);
        ASSERT_GT(pid_, 0);
    }
    void TearDown() override {
        kill_program(pid_);
        if (display_) XCloseDisplay(display_);
        display_ = nullptr;
        own_display_.reset();
        own_server_.reset();
    }

    // Whether the demo has a System V shared-memory segment mapped: the
    // surface of the "DirectX" driver.
    bool maps_shared_memory() const {
        std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
        std::string line;
        while (std::getline(maps, line)) {
            if (line.find("/SYSV") != std::string::npos) return true;
        }
        return false;
    }

    void end_on_a_key(Window window) {
        ASSERT_EQ(run_with_display("xdotool windowfocus --sync " + std::to_string(window) + " key space"), 0);
        EXPECT_EQ(exit_status(), 0);
    }

    // Waits until the window shows the final frame: the scene then sits in
    // its final wait for a key.
    Window wait_for_final_frame() { return wait_for_window_showing(display_, "vqdemo", *final_frame, 180); }

    int exit_status() { return program_exit_status(pid_); }

    static inline RgbImage *final_frame = nullptr;
    Display *display_ = nullptr;
    int pid_ = -1;
    // A server of the test's own, stopped after the demo and the connection.
    std::unique_ptr<XvfbServer> own_server_;
    std::unique_ptr<DisplayOverride> own_display_;
};

TEST_F(DemoWindow, ShowsTheCapturedFinalFrameAndEndsOnAKey) {
    start({"VORAV=GDI"});
    Window window = wait_for_final_frame();
    ASSERT_NE(window, 0u);
    end_on_a_key(window);
}

TEST_F(DemoWindow, EndsOnTheCloseButtonToo) {
    start({"VORAV=GDI"});
    Window window = wait_for_final_frame();
    ASSERT_NE(window, 0u);
    send_close_request(display_, window);
    EXPECT_EQ(exit_status(), 0);
}

// With VORAV unset the first driver of the list, "DirectX", shows the demo
// through its shared-memory surface.
TEST_F(DemoWindow, DefaultDriverShowsTheSameFinalFrame) {
    start({});
    Window window = wait_for_final_frame();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(maps_shared_memory());
    end_on_a_key(window);
}

// A server without MIT-SHM: the "DirectX" driver fails and the next one
// shows the same picture.
TEST_F(DemoWindow, WithoutSharedMemoryTheNextDriverShowsTheSameFinalFrame) {
    own_server_ = std::make_unique<XvfbServer>("1280x1024x24", std::vector<std::string>{"-extension", "MIT-SHM"});
    ASSERT_FALSE(own_server_->display().empty());
    own_display_ = std::make_unique<DisplayOverride>(own_server_->display());
    start({});
    Window window = wait_for_final_frame();
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(maps_shared_memory());
    end_on_a_key(window);
}

}  // namespace

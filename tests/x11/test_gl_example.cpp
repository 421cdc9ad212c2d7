// The OpenGL example end to end: its window shows what it drew with GL (the
// spinning star over the clear colour, the text of its texture), and a key
// or the close button ends it with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <X11/Xlib.h>

#include "x11_screen.h"
#include "xvfb_environment.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t CLEAR_COLOUR = 0x000040;  // 0.25 of full blue
constexpr uint32_t TEXT_COLOUR = 0xFFFF55;

uint32_t pixel_at(const RgbImage &image, int x, int y) {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
    return (image.rgb[i] << 16) | (image.rgb[i + 1] << 8) | image.rgb[i + 2];
}

int pixels_of_colour(const RgbImage &image, int top, int bottom, uint32_t colour) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x) n += pixel_at(image, x, y) == colour;
    return n;
}

class GlExample : public testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        pid_ = spawn_program(VQ_GL_EXAMPLE_PATH, {});
        ASSERT_GT(pid_, 0);
        auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!window_ && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(100ms);
            window_ = find_window_named(display_, DefaultRootWindow(display_), "example_opengl");
        }
        ASSERT_NE(window_, 0u) << "the example opened no window";
        std::this_thread::sleep_for(300ms);  // a few frames
    }
    void TearDown() override {
        kill_program(pid_);
        if (display_) XCloseDisplay(display_);
    }

    Display *display_ = nullptr;
    Window window_ = 0;
    int pid_ = -1;
};

TEST_F(GlExample, WindowShowsTheStarAndTheTextThenAKeyEndsIt) {
    RgbImage shown = grab_window(display_, window_, 640, 480);
    ASSERT_EQ(shown.width, 640);
    EXPECT_EQ(pixel_at(shown, 5, 470), CLEAR_COLOUR) << "a corner keeps the clear colour";
    EXPECT_NE(pixel_at(shown, 320, 240), CLEAR_COLOUR) << "the star covers the centre at every angle";
    // The text is 32 characters of the 8 x 16 font, scaled twice, from y 16.
    int text = pixels_of_colour(shown, 16, 48, TEXT_COLOUR);
    EXPECT_GT(text, 500) << "the text of the texture in its own colour";
    EXPECT_EQ(pixels_of_colour(shown, 48, 60, TEXT_COLOUR), 0) << "and nowhere below its band";

    ASSERT_EQ(run_with_display("xdotool windowfocus --sync " + std::to_string(window_) + " key space"), 0);
    EXPECT_EQ(program_exit_status(pid_), 0);
}

TEST_F(GlExample, CloseButtonEndsIt) {
    send_close_request(display_, window_);
    EXPECT_EQ(program_exit_status(pid_), 0);
}

}  // namespace

// The X server going away under a running program. A lost display is the
// window closed for good: the program must still reach its end, with the
// close key it is given, and never wait on the dead connection.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <tuple>

#include <X11/Xlib.h>
#include <signal.h>

#include "host/x11/x11_open.h"
#include "vq/state.h"
#include "vq/vq.h"
#include "x11_screen.h"
#include "xvfb_environment.h"

namespace {

using namespace std::chrono_literals;

class ServerLoss : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.display().empty());
        watcher_ = XOpenDisplay(server_.display().c_str());
        ASSERT_NE(watcher_, nullptr);
        // The demo's DISPLAY is the one in the environment.
        const std::string shared = std::getenv("DISPLAY");
        setenv("DISPLAY", server_.display().c_str(), 1);
        pid_ = spawn_program(VQ_DEMO_PATH, {"VORAV=GDI"});
        setenv("DISPLAY", shared.c_str(), 1);
        ASSERT_GT(pid_, 0);
    }
    void TearDown() override {
        kill_program(pid_);
        close_watcher();
    }

    bool wait_for_window(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (find_window_named(watcher_, DefaultRootWindow(watcher_), "vqdemo")) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // The test's own connection goes first: Xlib would end the test process
    // when it found its server gone.
    void kill_server() {
        close_watcher();
        server_.signal(SIGKILL);
        while (!server_.ended()) std::this_thread::sleep_for(5ms);
    }

    void close_watcher() {
        if (watcher_) XCloseDisplay(watcher_);
        watcher_ = nullptr;
    }

    SecondXvfb server_;
    Display *watcher_ = nullptr;
    int pid_ = -1;
};

// In the middle of the scene the close key stays pending: the scene's later
// sleeps end at once and its final wait too.
TEST_F(ServerLoss, KilledMidSceneTheDemoEndsWithStatusZero) {
    ASSERT_TRUE(wait_for_window(60s));
    std::this_thread::sleep_for(1500ms);
    kill_server();
    EXPECT_EQ(program_exit_status(pid_, 2000), 0);
}

TEST_F(ServerLoss, KilledDuringTheFinalWaitTheDemoEndsWithStatusZero) {
    const RgbImage final_frame = capture_final_frame();
    ASSERT_EQ(final_frame.width, 640);
    ASSERT_NE(wait_for_window_showing(watcher_, "vqdemo", final_frame, 180), 0u);
    kill_server();
    EXPECT_EQ(program_exit_status(pid_, 2000), 0);
}

// A lost display holds the close request until a new window is up, on the
// driver that shows from its own thread and on the one that shows at the
// program's flips: the new window's keys are its own again.
struct Driver {
    const char *vorav;
    int flags;
};

class NewWindowAfterLoss : public testing::TestWithParam<Driver> {};

TEST_P(NewWindowAfterLoss, EndsTheHeldClose) {
    const std::string shared_display = std::getenv("DISPLAY");
    auto server = std::make_unique<SecondXvfb>();
    ASSERT_FALSE(server->display().empty());
    setenv("DISPLAY", server->display().c_str(), 1);
    if (GetParam().vorav) setenv("VORAV", GetParam().vorav, 1);
    else unsetenv("VORAV");
    const auto set_mode = [] { return gfx_screen_sized(64, 64, 32, 1, GetParam().flags, 0); };
    ASSERT_EQ(set_mode(), VQ_OK);

    server->signal(SIGKILL);
    while (!server->ended()) std::this_thread::sleep_for(5ms);
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    while (!gfx_key_waiting() && std::chrono::steady_clock::now() < deadline) {
        copy_page(-1, -1);  // where the OpenGL driver reads its window's events
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(gfx_key_wait(), VQ_KEY_CLOSE);
    EXPECT_EQ(gfx_key_wait(), VQ_KEY_CLOSE) << "held while the display is lost";
    EXPECT_EQ(gfx_key_waiting(), 1) << "and seen by a poll";

    setenv("DISPLAY", shared_display.c_str(), 1);
    ASSERT_EQ(set_mode(), VQ_OK);
    EXPECT_EQ(gfx_key_waiting(), 0) << "the new window's keys are its own";
    gfx_screen(0, 0, 0, 0, 0);
    unsetenv("VORAV");
}

INSTANTIATE_TEST_SUITE_P(Drivers, NewWindowAfterLoss,
                         testing::Values(Driver{"GDI", 0}, Driver{nullptr, SF_OPENGL}),
                         [](const testing::TestParamInfo<Driver> &driver) { return std::string(driver.param.flags ? "OpenGL" : "GDI"); });

// A stopped server takes the connection and never answers. The mode set
// gives up after the open's limit, once for every driver and try, and falls
// back to text mode; when the server is gone for good the displays work
// again.
TEST(StoppedServer, TheModeSetGivesUpWithinItsBoundAndFallsBack) {
    const std::string shared_display = std::getenv("DISPLAY");
    auto server = std::make_unique<SecondXvfb>();
    ASSERT_FALSE(server->display().empty());
    server->signal(SIGSTOP);
    setenv("DISPLAY", server->display().c_str(), 1);
    unsetenv("VORAV");

    auto timed_mode_set = [] {
        const auto start = std::chrono::steady_clock::now();
        const int result = gfx_screen(12, 0, 0, 0, 0);
        return std::make_pair(result, std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start));
    };
    auto [result, waited] = timed_mode_set();
    EXPECT_EQ(result, VQ_ERR_FAILED);
    EXPECT_EQ(gfx_state(), nullptr) << "text mode";
    EXPECT_GE(waited.count(), vq::X11_OPEN_LIMIT_MS - 50) << "the open waited for its limit";
    EXPECT_LT(waited.count(), vq::X11_OPEN_LIMIT_MS + 1500) << "and no driver waited again";

    std::tie(result, waited) = timed_mode_set();
    EXPECT_EQ(result, VQ_ERR_FAILED);
    EXPECT_LT(waited.count(), 500) << "the open given up still hangs: no new wait";

    server.reset();
    setenv("DISPLAY", shared_display.c_str(), 1);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (gfx_screen(12, 0, 0, 0, 0) != VQ_OK && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    EXPECT_NE(gfx_state(), nullptr) << "a display that answers is used again";
    gfx_screen(0, 0, 0, 0, 0);
}

}  // namespace

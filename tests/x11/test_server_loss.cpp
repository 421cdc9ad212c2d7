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
#include <sys/socket.h>

#include "gfx/core/context.h"
#include "host/x11/x11_open.h"
#include "host/x11/x11_platform.h"
#include "vq/state.h"
#include "vq/vq.h"
#include "x11_screen.h"
#include "x11_test_support.h"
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

// A server that ends between the moment a write is found possible and the
// write itself breaks the pipe, and a broken pipe by default ends the
// process. With the server stopped and the connection shut for writing,
// every write meets that broken pipe at once: the display must be found
// lost and the close key held, on either driver with a window thread and
// whichever thread wrote, the window's own (the picture) or the program's
// (the pointer).
enum class Writer { window_thread, program_thread };

class BrokenPipe : public testing::TestWithParam<std::tuple<const char *, Writer>> {};

TEST_P(BrokenPipe, LosesTheDisplayAndTheProgramGoesOn) {
    const auto [driver, writer] = GetParam();
    SecondXvfb server;
    ASSERT_FALSE(server.display().empty());
    const std::string shared_display = std::getenv("DISPLAY");
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("VORAV", driver, 1);
    ASSERT_EQ(gfx_screen_sized(64, 64, 32, 1, 0, 0), VQ_OK);
    setenv("DISPLAY", shared_display.c_str(), 1);
    unsetenv("VORAV");
    std::this_thread::sleep_for(200ms);  // the first exposure, and the window thread at rest

    // Held from before the break, so that only the program's thread writes.
    if (writer == Writer::program_thread) vq::lock_screen();
    server.signal(SIGSTOP);
    ASSERT_EQ(shutdown(ConnectionNumber(vq::x11_host_window().display), SHUT_WR), 0);
    if (writer == Writer::program_thread) {
        gfx_set_mouse(10, 10, -1, -1);
        vq::unlock_screen();
    } else {
        vq::lock_screen();
        gfx_state()->visible_buffer[0] ^= 0xFF;  // a row unlike the one shown
        gfx_state()->dirty[0] = 1;
        vq::unlock_screen();
    }
    EXPECT_EQ(next_key(3000ms), VQ_KEY_CLOSE);
    server.signal(SIGCONT);  // the driver's other connections end as usual
    gfx_screen(0, 0, 0, 0, 0);
    EXPECT_EQ(gfx_state(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Writers, BrokenPipe,
                         testing::Combine(testing::Values("GDI", "DirectX"),
                                          testing::Values(Writer::window_thread, Writer::program_thread)),
                         [](const testing::TestParamInfo<BrokenPipe::ParamType> &case_info) {
                             const bool window = std::get<1>(case_info.param) == Writer::window_thread;
                             return std::string(std::get<0>(case_info.param)) + (window ? "WindowThread" : "ProgramThread");
                         });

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

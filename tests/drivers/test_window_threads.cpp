// The window thread and the program's thread meeting over the key ring,
// the held-key array and the mouse state, with a driver whose lock is a
// real mutex. Run under TSan (label threads).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "console/graphics_mode_fixture.h"
#include "drivers/window_host_fake.h"
#include "gfx/drivers/window_layer.h"
#include "gfx/drivers/window_proc.h"

using namespace vq;

namespace {

struct LockingDriver {
    static inline std::mutex display_lock;
    static int init(const char *, int, int, int, int, int) { return 0; }
    static void lock() { display_lock.lock(); }
    static void unlock() { display_lock.unlock(); }
    static int get_mouse(int *x, int *y, int *wheel, int *buttons, int *clip) {
        return win_get_mouse(x, y, wheel, buttons, clip);
    }
    static constexpr GfxDriver record{"Locking", init, nullptr, lock, unlock, nullptr, nullptr, get_mouse,
                                      win_set_mouse};
};

class WindowThreads : public GraphicsModeTest {
protected:
    void SetUp() override {
        GraphicsModeTest::SetUp();
        use_driver(&LockingDriver::record);
        FakeWindowHost::reset();
        WindowPlatform p = FakeWindowHost::platform();
        win_set_platform(&p);
        window_layer() = WindowLayer{};
        window_layer().window = FakeWindowHost::WINDOW;
        window_layer().width = 640;
        window_layer().height = 480;
        window_layer().active = 1;
        window_mouse() = WindowMouse{};
        window_mouse().last_x = NO_LAST_POSITION;
    }
    void TearDown() override {
        win_set_platform(nullptr);
        window_layer() = WindowLayer{};
        GraphicsModeTest::TearDown();
    }
};

// One pass of the window thread: under the display lock, the held keys are
// refreshed and a message is dispatched, when the previous key was taken.
bool window_pass(int i) {
    std::lock_guard guard(LockingDriver::display_lock);
    const KeyBuffer &kb = key_buffer();
    if (kb.read_index != kb.write_index) return false;
    gfx_state()->key_down[30] = static_cast<uint8_t>(i & 1);
    FakeWindowHost::cursor_x = 300 + i;
    window_proc(FakeWindowHost::WINDOW, WM_MOUSEMOVE, 0, point_lparam(200 + i, 100));
    window_proc(FakeWindowHost::WINDOW, WM_CHAR, static_cast<uint32_t>('a' + i), key_lparam(1, 30, false, false, false, false));
    return true;
}

TEST_F(WindowThreads, KeysPostedByTheWindowThreadArriveInOrder) {
    constexpr int KEYS = 8;
    std::atomic<bool> done{false};
    std::thread window([&] {
        for (int i = 0; i < KEYS;) {
            if (window_pass(i)) ++i;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        done = true;
    });

    std::vector<int> received;
    int x = 0, y = 0;
    for (int i = 0; i < KEYS; ++i) {
        received.push_back(gfx_key_wait());
        gfx_key_down(30);
        gfx_get_mouse(&x, &y, nullptr, nullptr, nullptr);
    }
    window.join();
    EXPECT_TRUE(done);
    std::vector<int> expected;
    for (int i = 0; i < KEYS; ++i) expected.push_back('a' + i);
    EXPECT_EQ(received, expected);
    EXPECT_EQ(queued_events().size(), 1u + (KEYS - 1));  // an enter, then the moves
}

}  // namespace

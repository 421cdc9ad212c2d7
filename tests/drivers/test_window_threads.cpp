// The window thread and the program's thread meeting over the key ring,
// the held-key array and the mouse state, with a driver whose lock is a
// real mutex. Run under TSan (label threads).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/graphics_mode_fixture.h"
#include "drivers/window_host_fake.h"
#include "gfx/drivers/driver.h"
#include "gfx/drivers/window_layer.h"
#include "gfx/drivers/window_proc.h"
#include "gfx/drivers/window_thread.h"

using namespace vq;

namespace {

// Driver record whose lock and unlock take a real std::mutex, so the window thread in window_pass
// and the test thread calling into the graphics core meet on one lock that TSan can see.
struct LockingDriver {
    // The one mutex shared by the driver's lock and unlock and by the lock_guard in window_pass.
    static inline std::mutex display_lock;
    static int init(const char *, int, int, int, int, int) { return 0; }
    static void lock() { display_lock.lock(); }
    static void unlock() { display_lock.unlock(); }
    static int get_mouse(int *x, int *y, int *wheel, int *buttons, int *clip) {
        return win_get_mouse(x, y, wheel, buttons, clip);
    }
    // The exit, palette and vsync slots are left empty. The two slots after them route the mouse
    // through the window layer.
    static constexpr GfxDriver record{"Locking", init, nullptr, lock, unlock, nullptr, nullptr, get_mouse,
                                      win_set_mouse};
};

// Each test gets an active 640 by 480 window on the fake host's handle, a freshly reset fake host
// and the locking driver.
class WindowThreads : public GraphicsModeTest {
protected:
    void SetUp() override {
        GraphicsModeTest::SetUp();
        use_driver(&LockingDriver::record);
        // Every member of the fake host is static, so its state is cleared before its services are
        // installed.
        FakeWindowHost::reset();
        WindowPlatform p = FakeWindowHost::platform();
        win_set_platform(&p);
        window_layer() = WindowLayer{};
        window_layer().window = FakeWindowHost::WINDOW;
        window_layer().width = 640;
        window_layer().height = 480;
        window_layer().active = 1;
        window_mouse() = WindowMouse{};
        // Marks that no earlier pointer position is known yet.
        window_mouse().last_x = NO_LAST_POSITION;
    }
    void TearDown() override {
        // The platform is removed before the layer is cleared, so no service of a finished test is
        // left installed.
        win_set_platform(nullptr);
        window_layer() = WindowLayer{};
        GraphicsModeTest::TearDown();
    }
};

// One pass of the window thread: under the display lock, the held keys are
// refreshed and a message is dispatched, when the previous key was taken.
bool window_pass(int i) {
    // Taking the same mutex as LockingDriver::lock keeps these reads and writes from racing with
    // the test thread's key and mouse calls.
    std::lock_guard guard(LockingDriver::display_lock);
    const KeyBuffer &kb = key_buffer();
    // Equal indices mean the ring is empty. While the last key is unread, the pass does nothing
    // and returns false, so at most one key is queued at a time.
    if (kb.read_index != kb.write_index) return false;
    // Alternates 0 and 1 by the parity of i, so gfx_key_down(30) on the other thread reads a value
    // this thread keeps changing.
    gfx_state()->key_down[30] = static_cast<uint8_t>(i & 1);
    FakeWindowHost::cursor_x = 300 + i;
    // Each pass moves the pointer to a new client point, for example (203, 100) when i is 3.
    window_proc(FakeWindowHost::WINDOW, WM_MOUSEMOVE, 0, point_lparam(200 + i, 100));
    // Posts character 'a' + i, so pass 3 posts 'd'.
    window_proc(FakeWindowHost::WINDOW, WM_CHAR, static_cast<uint32_t>('a' + i), key_lparam(1, 30, false, false, false, false));
    return true;
}

TEST_F(WindowThreads, KeysPostedByTheWindowThreadArriveInOrder) {
    constexpr int KEYS = 8;
    std::atomic<bool> done{false};
    // The index advances only after a pass that posted. Any failed pass is retried after the same
    // 2 ms sleep.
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
        // Blocks until the window thread posts. The held-key and mouse reads that follow race, on
        // purpose, with the next pass.
        received.push_back(gfx_key_wait());
        gfx_key_down(30);
        gfx_get_mouse(&x, &y, nullptr, nullptr, nullptr);
    }
    window.join();
    EXPECT_TRUE(done);
    std::vector<int> expected;
    for (int i = 0; i < KEYS; ++i) expected.push_back('a' + i);
    EXPECT_EQ(received, expected);
    // With KEYS = 8, this expects 8 queued events in all.
    EXPECT_EQ(queued_events().size(), 1u + (KEYS - 1));  // an enter, then the moves
}

// A back end on a window system of its own, with no X in it: the thread
// protocol of the window layer must serve it through its host record alone.
struct PlainBackEnd {
    // Plain ints, touched only from the calling thread. The two atomics are incremented by
    // thread_main on the window thread.
    static inline int prepared = 0, resets = 0, exits = 0;
    static inline std::atomic<int> starts{0}, passes{0};
    // Returned by prepare_threads. When false, win_init fails and no thread is started, as the
    // second failing case checks.
    static inline bool threads_usable = true;
    // When false, thread_main returns without signalling, so the start fails.
    static inline bool signals_start = true;
    // Guards titles and title_thread, which are written on the window thread and read by the test.
    static inline std::mutex title_mutex;
    static inline std::vector<std::string> titles;
    static inline std::thread::id title_thread;
    static inline std::vector<std::pair<int, int>> moves;

    // Built once from the fake host and kept in a function-local static, so the returned reference
    // stays valid.
    static const WindowPlatform &platform() {
        static const WindowPlatform p = FakeWindowHost::platform();
        return p;
    }
    static bool prepare_threads() {
        ++prepared;
        return threads_usable;
    }
    static void reset_messages() { ++resets; }
    static void apply_title(const char *title) {
        std::lock_guard guard(title_mutex);
        titles.emplace_back(title);
        title_thread = std::this_thread::get_id();
    }
    // Records the request. Its return value comes back unchanged from win_set_pos.
    static int move_window(int x, int y) {
        moves.emplace_back(x, y);
        return 0x00140010;
    }
    // Members not named here are left null.
    static constexpr WindowHost host{
        .platform = platform,
        .prepare_threads = prepare_threads,
        .reset_messages = reset_messages,
        .apply_title = apply_title,
        .move_window = move_window,
    };

    // Counts every start, even one that never signals. After signalling, it loops until
    // win_running turns false.
    static void thread_main(WindowStartSignal *started) {
        ++starts;
        if (!signals_start) return;
        win_signal_started(started);
        while (win_running()) {
            win_lock();
            // The pending title is applied under win_lock on this thread, never on the thread that
            // called win_set_title.
            win_apply_pending_title();
            win_unlock();
            ++passes;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    static void window_exit() { ++exits; }

    // Must run before win_init. It resets the counters and hooks this back end's thread entry and
    // exit into a cleared window layer.
    static void install() {
        prepared = resets = exits = 0;
        starts = passes = 0;
        threads_usable = signals_start = true;
        titles.clear();
        moves.clear();
        window_layer() = WindowLayer{};
        window_layer().thread_main = thread_main;
        window_layer().window_exit = window_exit;
    }
    static bool title_applied() {
        std::lock_guard guard(title_mutex);
        return !titles.empty();
    }
};

TEST_F(WindowThreads, ABackEndOnAnotherWindowSystemSharesTheThreadProtocol) {
    PlainBackEnd::install();
    // With no platform installed, only the host record's platform function can supply the services
    // checked below.
    win_set_platform(nullptr);
    ASSERT_EQ(win_init(PlainBackEnd::host, "plain", 320, 200, 8, 60, 0), 0);
    EXPECT_EQ(PlainBackEnd::prepared, 1);
    EXPECT_EQ(PlainBackEnd::resets, 1);
    EXPECT_TRUE(win_running());
    EXPECT_EQ(win_platform().client_rect().right, FakeWindowHost::client.right) << "the host's services are installed";

    win_set_title("renamed");
    // Polls for up to 5 s, because the title is applied on the window thread's next pass.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!PlainBackEnd::title_applied() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        std::lock_guard guard(PlainBackEnd::title_mutex);
        EXPECT_EQ(PlainBackEnd::titles, std::vector<std::string>{"renamed"});
        EXPECT_NE(PlainBackEnd::title_thread, std::this_thread::get_id()) << "applied on the window thread";
    }

    EXPECT_EQ(win_set_pos(16, 20), 0x00140010);
    // With the full-screen flag set, the move is refused and not forwarded, so moves keeps its
    // single entry.
    window_layer().flags |= SF_FULL_SCREEN;
    EXPECT_EQ(win_set_pos(1, 2), 0) << "a full-screen window stays where it is";
    EXPECT_EQ(PlainBackEnd::moves, (std::vector<std::pair<int, int>>{{16, 20}}));

    // An enabled clip makes win_exit release the confined pointer, which the fake host counts.
    window_layer().clip_enabled = 1;
    win_exit();
    EXPECT_FALSE(win_running());
    EXPECT_EQ(PlainBackEnd::exits, 1);
    EXPECT_EQ(FakeWindowHost::releases, 1) << "a confined pointer is let go";
    EXPECT_EQ(window_layer().clip_enabled, 0);
    win_exit();
    EXPECT_EQ(PlainBackEnd::exits, 1) << "a second stop does nothing";
}

// A window system that takes the connection and never answers: the start is
// given up within its limit and no other start may begin while the thread
// given up on lives. When the window system answers at last, that thread
// finds its start refused, undoes its window itself and ends; then starts
// work again.
struct SilentBackEnd {
    // Together with changed, holds every started thread until answer() sets answering.
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool answering = false;
    // Atomic because the window thread writes these counters while the test polls them.
    static inline std::atomic<int> starts{0}, undone{0}, ended{0};

    static void thread_main(WindowStartSignal *started) {
        ++starts;
        {
            std::unique_lock guard(mutex);
            // The predicate covers spurious wakeups and an answer given before the wait begins.
            changed.wait(guard, [] { return answering; });
        }
        // Both the claim and the signal must succeed. Otherwise the start was already given up,
        // and the thread counts itself undone and ends.
        if (win_claim_start() && win_signal_started(started)) {
            while (win_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            ++undone;
        }
        ++ended;
    }
    static void answer() {
        {
            std::lock_guard guard(mutex);
            answering = true;
        }
        // Notifies after the lock is released, so waiters do not wake only to block on the mutex.
        changed.notify_all();
    }
    static void install() {
        answering = false;
        starts = undone = ended = 0;
        window_layer() = WindowLayer{};
        window_layer().thread_main = thread_main;
        // Borrows PlainBackEnd's exit hook, so the exit count is read from PlainBackEnd and reset
        // here.
        window_layer().window_exit = PlainBackEnd::window_exit;
        PlainBackEnd::exits = 0;
    }
};

TEST_F(WindowThreads, AStartThatGetsNoAnswerIsGivenUpWithinItsLimit) {
    SilentBackEnd::install();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(win_init(PlainBackEnd::host, "silent", 320, 200, 8, 60, 0), -1);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The start must wait out the whole limit and return within one second after it.
    EXPECT_GE(waited, std::chrono::milliseconds(WIN_START_LIMIT_MS));
    EXPECT_LT(waited, std::chrono::milliseconds(WIN_START_LIMIT_MS + 1000));
    win_exit();
    EXPECT_EQ(PlainBackEnd::exits, 0) << "the thread given up on undoes its own window";

    // The abandoned thread is still blocked, so a new start fails at once and the start count
    // stays 1.
    EXPECT_EQ(win_init(PlainBackEnd::host, "again", 320, 200, 8, 60, 0), -1) << "refused at once";
    EXPECT_EQ(SilentBackEnd::starts, 1);
    win_exit();

    SilentBackEnd::answer();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls with the same 5 s deadline until the released thread has ended.
    while (SilentBackEnd::ended == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(SilentBackEnd::undone, 1);

    // The mark is cleared as the thread ends, just after the count.
    int result = -1;
    // Retries because the mark that blocks starts is cleared just after ended is counted.
    while ((result = win_init(PlainBackEnd::host, "answering", 320, 200, 8, 60, 0)) != 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(SilentBackEnd::starts, 2);
    win_exit();
    // Only the successful start's window reaches the exit hook.
    EXPECT_EQ(PlainBackEnd::exits, 1);
}

TEST_F(WindowThreads, AStartFailsWhenTheThreadGivesUpOrCannotRun) {
    struct Case {
        const char *name;
        bool threads_usable;
        bool signals_start;
        int starts;
    };
    // The first case starts a thread that returns at once. In the second, prepare_threads reports
    // false and no thread starts.
    const Case cases[] = {
        {"the thread ends without signalling", true, false, 1},
        {"the window system cannot serve a second thread", false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlainBackEnd::install();
        PlainBackEnd::threads_usable = c.threads_usable;
        PlainBackEnd::signals_start = c.signals_start;
        EXPECT_EQ(win_init(PlainBackEnd::host, "plain", 320, 200, 8, 60, 0), -1);
        EXPECT_EQ(PlainBackEnd::starts, c.starts);
        win_exit();
        EXPECT_FALSE(win_running());
        EXPECT_EQ(PlainBackEnd::exits, 1) << "the window is torn down after a failed start too";
        // No pass ever runs, since neither case reaches the thread's loop.
        EXPECT_EQ(PlainBackEnd::passes, 0);
    }
}

}  // namespace

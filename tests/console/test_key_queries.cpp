// The graphics key ring and the key queries that read it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "console/graphics_mode_fixture.h"
#include "gfx/console/keybuffer.h"
#include "host/clock.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

namespace {

using KeyRing = GraphicsModeTest;

TEST_F(KeyRing, SixteenPostsLoseTheFirstAndKeepTheOrder) {
    for (int code = 1; code <= 16; ++code) keybuffer_post(code);
    for (int code = 2; code <= 16; ++code) EXPECT_EQ(keybuffer_take(), code);
    EXPECT_EQ(keybuffer_take(), 0);
}

TEST_F(KeyRing, PostedFlagIsClearedByACheckAndByATake) {
    EXPECT_EQ(keybuffer_check_posted(), 0);
    keybuffer_post('a');
    EXPECT_EQ(keybuffer_check_posted(), 1);
    EXPECT_EQ(keybuffer_check_posted(), 0);

    keybuffer_post('b');
    keybuffer_post('c');
    EXPECT_EQ(keybuffer_take(), 'a');
    EXPECT_EQ(keybuffer_check_posted(), 0);  // the take saw the new keys
    EXPECT_EQ(keybuffer_take(), 'b');       // and left them in the ring
}

TEST_F(KeyRing, TakeLeavesTheDisplayLockLevelAsItFoundIt) {
    keybuffer_post('a');
    keybuffer_take();
    keybuffer_check_posted();
    EXPECT_EQ(state().lock_count, 0);
    EXPECT_EQ(state().flags & GS_LOCKED, 0u);
}

std::string take_read_string() {
    StringDescriptor *s = gfx_key_read();
    std::string text(s->data ? s->data : "", static_cast<size_t>(VQ_STR_LENGTH(s)));
    if (static_cast<uint32_t>(s->length) & VQ_STR_TEMP) rt_str_release_temp(s);
    return text;
}

using KeyRead = GraphicsModeTest;

TEST_F(KeyRead, GivesOneByteForACharacterAndTwoForAnExtendedKey) {
    struct Case {
        int code;
        std::string text;
    } cases[] = {
        {'A', "A"},
        {132, "\x84"},
        {VQ_KEY_EXTENDED(0x3B), "\xFF;"},
        {VQ_KEY_CLOSE, "\xFFk"},
    };
    for (const Case &c : cases) {
        keybuffer_post(c.code);
        EXPECT_EQ(take_read_string(), c.text) << "code " << c.code;
    }
    EXPECT_EQ(take_read_string(), "");
}

TEST_F(KeyRead, ReturnsATemporaryString) {
    keybuffer_post('x');
    StringDescriptor *s = gfx_key_read();
    EXPECT_NE(static_cast<uint32_t>(s->length) & VQ_STR_TEMP, 0u);
    EXPECT_EQ(VQ_STR_LENGTH(s), 1);
    EXPECT_EQ(s->data[1], '\0');
    rt_str_release_temp(s);
}

// A stored 0 reads as "no key" but is consumed, so the key after it comes next.
TEST_F(KeyRead, ConsumesAStoredZero) {
    keybuffer_post(0);
    keybuffer_post('q');
    EXPECT_EQ(take_read_string(), "");
    EXPECT_EQ(take_read_string(), "q");
}

TEST_F(KeyRead, KeepsTheKeyWhenNoTemporaryStringIsLeft) {
    keybuffer_post('z');
    std::vector<StringDescriptor *> held;
    while (StringDescriptor *s = rt_str_alloc_temp(nullptr, 1)) held.push_back(s);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(VQ_STR_LENGTH(gfx_key_read()), 0);
    for (StringDescriptor *s : held) rt_str_release_temp(s);
    EXPECT_EQ(take_read_string(), "z");
}

TEST(KeyQueriesWithoutMode, ReportNothingAndConsumeNothing) {
    ASSERT_EQ(gfx_state(), nullptr);
    empty_key_buffer();
    keybuffer_post('k');
    EXPECT_EQ(VQ_STR_LENGTH(gfx_key_read()), 0);
    EXPECT_EQ(gfx_key_wait(), 0);
    EXPECT_EQ(gfx_key_down(30), 0);
    EXPECT_EQ(keybuffer_take(), 'k');
}

// A clock whose sleeps are recorded; the test's action runs inside each
// sleep, which is where the window thread gets its turn in real life.
struct RecordingClock {
    static inline std::vector<int> sleeps;
    static inline std::function<void(int)> during_sleep;
    static double now() { return 0.0; }
    static void sleep(int ms) {
        sleeps.push_back(ms);
        if (during_sleep) during_sleep(static_cast<int>(sleeps.size()));
    }
    static constexpr HostClock clock{now, sleep};
};

using KeyWait = GraphicsModeTest;

TEST_F(KeyWait, PassesOverZeroAndSleeps20MsAfterEveryTake) {
    RecordingClock::sleeps.clear();
    RecordingClock::during_sleep = [](int n) {
        if (n == 2) keybuffer_post(132);
    };
    host_set_clock(&RecordingClock::clock);
    keybuffer_post(0);
    EXPECT_EQ(gfx_key_wait(), 132);
    EXPECT_EQ(RecordingClock::sleeps, (std::vector<int>{20, 20, 20}));
    RecordingClock::during_sleep = nullptr;
}

// A held close (the window's display is gone) makes every wait end: the
// keys still in the ring come first, then the close key for ever; sleeps do
// not wait at all. A new window's start releases it.
TEST_F(KeyWait, AHeldCloseEndsEveryWaitAndSleep) {
    RecordingClock::sleeps.clear();
    host_set_clock(&RecordingClock::clock);
    keybuffer_post('a');
    keybuffer_hold_close();
    keybuffer_hold_close();  // held once: one close key in the ring
    for (int look = 0; look < 3; ++look) EXPECT_EQ(keybuffer_check_posted(), 1) << look;
    EXPECT_EQ(keybuffer_take(), 'a');
    EXPECT_EQ(gfx_key_wait(), VQ_KEY_CLOSE) << "the posted one";
    EXPECT_EQ(gfx_key_wait(), VQ_KEY_CLOSE) << "and again with the ring empty";
    EXPECT_EQ(gfx_key_waiting(), 1) << "a poll sees it as well";
    RecordingClock::sleeps.clear();
    rt_sleep(-1);
    rt_sleep(1500);
    rt_sleep(1);
    EXPECT_TRUE(RecordingClock::sleeps.empty());

    keybuffer_release_close();
    EXPECT_EQ(keybuffer_check_posted(), 0);
    EXPECT_EQ(gfx_key_waiting(), 0);
    EXPECT_EQ(keybuffer_take(), 0);
    rt_sleep(1);
    EXPECT_EQ(RecordingClock::sleeps, std::vector<int>{1});
}

// Runs `reader` in a child process that is stopped after a few seconds, so
// a reader that never ends fails the test instead of hanging it; true when
// the child ended by itself and `reader` returned true.
bool ends_by_itself(const std::function<bool()> &reader) {
    pid_t child = fork();
    if (child == 0) {
        alarm(5);
        _exit(reader() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string text_of(const StringDescriptor &s) {
    return std::string(s.data ? s.data : "", static_cast<size_t>(VQ_STR_LENGTH(&s)));
}

// Both line inputs ignore the close key; with the display gone it stays
// waiting for ever, so they end on it, keeping what was typed before.
TEST_F(KeyWait, LineInputsEndOnAHeldCloseWithTheTypedKeys) {
    EXPECT_TRUE(ends_by_itself([] {
        keybuffer_post('a');
        keybuffer_post('b');
        keybuffer_hold_close();
        char buffer[16];
        return gfx_read_string(buffer, sizeof buffer) == buffer && std::string(buffer) == "ab";
    })) << "gfx_read_string";
    EXPECT_TRUE(ends_by_itself([] {
        keybuffer_post('c');
        keybuffer_hold_close();
        StringDescriptor line{};
        rt_line_edit(&line, 1);
        return text_of(line) == "c";
    })) << "rt_line_edit";
    EXPECT_TRUE(ends_by_itself([] {
        keybuffer_hold_close();
        StringDescriptor line{};
        return gfx_read_line(nullptr, &line, 0, 0, 0) == VQ_OK && VQ_STR_LENGTH(&line) == 0;
    })) << "gfx_read_line";
}

// A close key that is not held (the close button, Alt+F4) is an ordinary
// ignored key: the line goes on.
TEST_F(KeyWait, LineInputsIgnoreAnOrdinaryCloseKey) {
    for (int code : {VQ_KEY_CLOSE, int{'x'}, 13}) keybuffer_post(code);
    char buffer[16];
    ASSERT_EQ(gfx_read_string(buffer, sizeof buffer), buffer);
    EXPECT_EQ(std::string(buffer), "x\r");
    for (int code : {VQ_KEY_CLOSE, int{'y'}, 13}) keybuffer_post(code);
    StringDescriptor line{};
    rt_line_edit(&line, 0);
    EXPECT_EQ(text_of(line), "y");
    std::free(line.data);
}

using KeyWaiting = GraphicsModeTest;

TEST_F(KeyWaiting, ReportsAStoredCodeWithoutConsumingIt) {
    EXPECT_EQ(gfx_key_waiting(), 0);
    keybuffer_post(0);  // even a stored 0 is waiting
    EXPECT_EQ(gfx_key_waiting(), 1);
    EXPECT_EQ(gfx_key_waiting(), 1);
    keybuffer_take();
    EXPECT_EQ(gfx_key_waiting(), 0);
}

using KeyDown = GraphicsModeTest;

TEST_F(KeyDown, ReadsTheHeldKeyArrayWithinItsRange) {
    state().key_down[30] = 1;
    state().key_down[127] = 1;
    state().key_down[0] = 1;
    struct Case {
        int scan, expected;
    } cases[] = {{30, -1}, {31, 0}, {127, -1}, {0, -1}, {-1, 0}, {128, 0}, {100000, 0}};
    for (const Case &c : cases) EXPECT_EQ(gfx_key_down(c.scan), c.expected) << "scan " << c.scan;
}

}  // namespace

namespace {

// A graphics mode routes the console-level front-ends to the versions here.
TEST_F(KeyRead, FrontEndsReachTheGraphicsVersions) {
    keybuffer_post(VQ_KEY_EXTENDED(0x3B));
    EXPECT_EQ(rt_key_waiting(), 1);
    EXPECT_EQ(rt_key_wait(), VQ_KEY_EXTENDED(0x3B));
    keybuffer_post('r');
    StringDescriptor *s = rt_key_read();
    ASSERT_EQ(VQ_STR_LENGTH(s), 1);
    EXPECT_EQ(s->data[0], 'r');
    rt_str_release_temp(s);
    state().key_down[57] = 1;
    EXPECT_EQ(rt_key_down(57), -1);
    int x = 0, y = 0;
    EXPECT_EQ(rt_get_mouse(&x, &y, nullptr, nullptr, nullptr), VQ_ERR_FAILED);  // the Null driver has no mouse
    // A key posted before a long sleep ends it at the first look.
    keybuffer_post('s');
    RecordingClock::sleeps.clear();
    host_set_clock(&RecordingClock::clock);
    rt_sleep(1500);
    EXPECT_TRUE(RecordingClock::sleeps.empty());
    EXPECT_EQ(keybuffer_take(), 's');
}

}  // namespace

/*
 * Drives gfx_sleep, con_sleep and rt_timer against a virtual clock installed with host_set_clock,
 * so each sleep is recorded rather than waited and time advances by exactly the slept amount.
 * FakeClock's static fields persist across tests. SetUp clears the record and the key trigger,
 * calls keybuffer_check_posted and installs the clock, and TearDown removes the clock and empties
 * the key buffer so no key carries into the next test.
 */
#include <gtest/gtest.h>

#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "gfx/console/keybuffer.h"
#include "host/clock.h"
#include "vq/vq.h"

using namespace vq;

namespace {

// A virtual clock that records every sleep; a key can be made to arrive at
// the start of a given sleep.
struct FakeClock {
    static inline std::vector<int> sleeps;
    // Not reset between tests, so later tests see it advanced.
    static inline double now = 100.0;
    // The zero-based index of the sleep at whose start a key is posted; -1 matches none.
    static inline int key_at_sleep = -1;

    static double now_seconds() { return now; }
    static void sleep_ms(int ms) {
        // The key is posted before the slice is recorded, so the slice it lands in still runs in
        // full.
        if (static_cast<int>(sleeps.size()) == key_at_sleep) keybuffer_post('k');
        sleeps.push_back(ms);
        now += ms / 1000.0;
    }
};

const HostClock fake{FakeClock::now_seconds, FakeClock::sleep_ms};

class Sleep : public testing::Test {
protected:
    void SetUp() override {
        FakeClock::sleeps.clear();
        FakeClock::key_at_sleep = -1;
        keybuffer_check_posted();
        host_set_clock(&fake);
    }
    void TearDown() override {
        host_set_clock(nullptr);
        while (keybuffer_take() != 0) {
        }
    }
};

// Sleeps of 100 ms or more are cut into 50 ms slices with the remainder last (120 gives 50, 50,
// 20, and 101 gives 50, 50, 1). Shorter sleeps run as one, and 0 or negative values sleep not at
// all.
TEST_F(Sleep, GraphicsSleepSlicesAndThresholds) {
    struct Case {
        int ms;
        std::vector<int> sleeps;
    };
    const Case cases[] = {
        {120, {50, 50, 20}}, {100, {50, 50}}, {1500, std::vector<int>(30, 50)}, {101, {50, 50, 1}},
        {99, {99}},          {1, {1}},        {0, {}},                         {-5, {}},
    };
    for (const Case &c : cases) {
        FakeClock::sleeps.clear();
        gfx_sleep(c.ms);
        EXPECT_EQ(FakeClock::sleeps, c.sleeps) << c.ms;
    }
}

TEST_F(Sleep, KeyEndsALongSleepAtTheNextSliceAndStaysInTheBuffer) {
    FakeClock::key_at_sleep = 6;  // arrives during the seventh slice
    gfx_sleep(1500);
    // The key is noticed at the end of the seventh slice, so the sleep stops there instead of
    // running 30 slices.
    EXPECT_EQ(FakeClock::sleeps, std::vector<int>(7, 50));
    EXPECT_EQ(keybuffer_take(), 'k');
}

TEST_F(Sleep, EarlierKeyEndsTheWaitAtOnceButNotAShortSleep) {
    keybuffer_post('a');
    // A waiting key does not shorten a 99 ms sleep, but a sliced 500 ms sleep and a key wait (-1)
    // end before any slice.
    gfx_sleep(99);
    EXPECT_EQ(FakeClock::sleeps, std::vector<int>{99});
    FakeClock::sleeps.clear();
    gfx_sleep(500);
    EXPECT_TRUE(FakeClock::sleeps.empty());

    keybuffer_post('b');
    FakeClock::sleeps.clear();
    gfx_sleep(-1);
    EXPECT_TRUE(FakeClock::sleeps.empty());
}

TEST_F(Sleep, KeyWaitPollsInFiftyMillisecondSlices) {
    FakeClock::key_at_sleep = 3;
    // The key lands at the start of the fourth poll, which completes before the wait ends.
    gfx_sleep(-1);
    EXPECT_EQ(FakeClock::sleeps, std::vector<int>(4, 50));
}

TEST_F(Sleep, ConsoleSleepYieldsOnZero) {
    con_sleep(0);
    con_sleep(-5);
    con_sleep(30);
    // 0 is passed on as a 0 ms sleep, -5 records nothing, and 30 runs as one sleep.
    EXPECT_EQ(FakeClock::sleeps, (std::vector<int>{0, 30}));
}

// Standard input at its end (a closed pipe, /dev/null): no key can come, so
// the waits for one end, while a timed sleep still takes its full time.
TEST_F(Sleep, ConsoleWaitsEndWithTheInputButTimedSleepsDoNot) {
    int saved = dup(STDIN_FILENO);
    // /dev/null becomes standard input, so reads see end of input at once. The saved descriptor
    // restores it at the end.
    int null = open("/dev/null", O_RDONLY);
    ASSERT_GE(null, 0);
    dup2(null, STDIN_FILENO);
    close(null);
    con_sleep(-1);
    EXPECT_TRUE(FakeClock::sleeps.empty());
    con_sleep(300);
    EXPECT_EQ(FakeClock::sleeps, std::vector<int>(6, 50));
    EXPECT_EQ(rt_key_wait(), 0);
    dup2(saved, STDIN_FILENO);
    close(saved);
}

TEST_F(Sleep, TimerReadsTheClockInSeconds) {
    FakeClock::now = 5.0;
    EXPECT_EQ(rt_timer(), 5.0);
    gfx_sleep(1000);
    // Twenty 50 ms slices add 0.05 twenty times, which need not be exact, hence the approximate
    // comparison.
    EXPECT_DOUBLE_EQ(rt_timer(), 6.0);
}

}  // namespace

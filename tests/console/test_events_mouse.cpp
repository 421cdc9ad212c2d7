// The event queue and the graphics mouse hooks.
#include <gtest/gtest.h>

#include "console/graphics_mode_fixture.h"
#include "gfx/console/events.h"
#include "gfx/drivers/driver.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

namespace {

using EventQueue = GraphicsModeTest;

// The queue holds at most 127 events and drops the oldest: of 200 posts only numbers 73 to 199
// remain, so entry i carries n = 200 - 127 + i, e.g. entry 0 holds words 73, 146, -73 and 7.
TEST_F(EventQueue, KeepsTheNewest127InOrder) {
    for (int i = 0; i < 200; ++i) post_event({EV_POINTER_MOVE, {i, 2 * i, -i, 7}});
    std::vector<EventRecord> events = queued_events();
    ASSERT_EQ(events.size(), 127u);
    for (int i = 0; i < 127; ++i) {
        const EventRecord &e = events[static_cast<size_t>(i)];
        int n = 200 - 127 + i;
        EXPECT_EQ(e.kind, EV_POINTER_MOVE);
        EXPECT_EQ(e.word[0], n);
        EXPECT_EQ(e.word[1], 2 * n);
        EXPECT_EQ(e.word[2], -n);
        EXPECT_EQ(e.word[3], 7);
    }
}

// With no graphics mode there is no state to queue into; posting must not create one.
TEST(EventQueueWithoutMode, PostIsHarmless) {
    ASSERT_EQ(gfx_state(), nullptr);
    post_event({EV_CLOSE_REQUEST, {}});
    EXPECT_EQ(gfx_state(), nullptr);
}

// A driver whose mouse answers are set by the test; it notes whether the
// display lock was held when it was asked.
struct MouseDriver {
    // Value that get_mouse returns; a negative value stands for a driver with no mouse data.
    static inline int answer = 0;
    // Net count of lock minus unlock calls, so 0 after a call means every lock was paired with an
    // unlock.
    static inline int locked = 0;
    // True only when the lock level was exactly 1 at the last mouse call, so a missing or doubled
    // lock both read as false.
    static inline bool asked_under_lock = false;
    // Last arguments given to set_mouse, in call order.
    static inline int set_args[4];
    static int init(const char *, int, int, int, int, int) { return 0; }
    static void lock() { ++locked; }
    static void unlock() { --locked; }
    static int get_mouse(int *x, int *y, int *wheel, int *buttons, int *clip) {
        asked_under_lock = locked == 1;
        *x = 11;
        *y = 22;
        *wheel = 3;
        *buttons = 4;
        *clip = 1;
        return answer;
    }
    static void set_mouse(int x, int y, int cursor, int clip) {
        asked_under_lock = locked == 1;
        set_args[0] = x, set_args[1] = y, set_args[2] = cursor, set_args[3] = clip;
    }
    // The record gives use_driver these functions by position; the null slots are operations this
    // driver lacks.
    static constexpr GfxDriver record{"Mouse", init, nullptr, lock, unlock, nullptr, nullptr, get_mouse, set_mouse};
};

// The driver's fields are static and outlive each test, so they are reset here after the graphics
// mode is set up.
class Mouse : public GraphicsModeTest {
protected:
    void SetUp() override {
        GraphicsModeTest::SetUp();
        MouseDriver::answer = 0;
        MouseDriver::locked = 0;
        MouseDriver::asked_under_lock = false;
    }
};

void expect_all_minus_one(int x, int y, int wheel, int buttons, int clip) {
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(wheel, -1);
    EXPECT_EQ(buttons, -1);
    EXPECT_EQ(clip, -1);
}

// The fixture's Null driver has no mouse operation, so every output that held 5 must be
// overwritten with -1 and the error recorded.
TEST_F(Mouse, WithoutADriverOperationEveryOutputIsMinusOne) {
    int x = 5, y = 5, wheel = 5, buttons = 5, clip = 5;
    EXPECT_EQ(gfx_get_mouse(&x, &y, &wheel, &buttons, &clip), VQ_ERR_FAILED);
    EXPECT_EQ(rt_get_error(), VQ_ERR_FAILED);
    expect_all_minus_one(x, y, wheel, buttons, clip);
    EXPECT_EQ(gfx_set_mouse(1, 1, 1, 1), VQ_ERR_FAILED);
}

// The driver fills in 11, 22, 3, 4, 1 but answers -1, so the caller overwrites its values with -1
// rather than passing them on.
TEST_F(Mouse, ADriverWithoutDataGivesMinusOneEverywhere) {
    use_driver(&MouseDriver::record);
    MouseDriver::answer = -1;
    int x = 5, y = 5, wheel = 5, buttons = 5, clip = 5;
    EXPECT_EQ(gfx_get_mouse(&x, &y, &wheel, &buttons, &clip), VQ_ERR_FAILED);
    expect_all_minus_one(x, y, wheel, buttons, clip);
}

TEST_F(Mouse, PassesTheDriversAnswerUnderTheDisplayLock) {
    use_driver(&MouseDriver::record);
    int x = 0, y = 0, wheel = 0, buttons = 0, clip = 0;
    EXPECT_EQ(gfx_get_mouse(&x, &y, &wheel, &buttons, &clip), VQ_OK);
    EXPECT_EQ(rt_get_error(), VQ_OK);
    EXPECT_TRUE(MouseDriver::asked_under_lock);
    EXPECT_EQ(MouseDriver::locked, 0);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 22);
    EXPECT_EQ(wheel, 3);
    EXPECT_EQ(buttons, 4);
    EXPECT_EQ(clip, 1);
}

// Null wheel, button and clip pointers are accepted; x and y are still filled in, and set to -1
// when the driver fails.
TEST_F(Mouse, NullWheelButtonsAndClipAreDiscarded) {
    use_driver(&MouseDriver::record);
    int x = 0, y = 0;
    EXPECT_EQ(gfx_get_mouse(&x, &y, nullptr, nullptr, nullptr), VQ_OK);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 22);

    MouseDriver::answer = -1;
    EXPECT_EQ(gfx_get_mouse(&x, &y, nullptr, nullptr, nullptr), VQ_ERR_FAILED);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

// Arguments reach the driver unchanged, including an x of 10000 and a cursor of -1.
TEST_F(Mouse, SetMouseForwardsUnderTheDisplayLock) {
    use_driver(&MouseDriver::record);
    EXPECT_EQ(gfx_set_mouse(10000, 10, -1, 0), VQ_OK);
    EXPECT_TRUE(MouseDriver::asked_under_lock);
    EXPECT_EQ(MouseDriver::set_args[0], 10000);
    EXPECT_EQ(MouseDriver::set_args[1], 10);
    EXPECT_EQ(MouseDriver::set_args[2], -1);
    EXPECT_EQ(MouseDriver::set_args[3], 0);
}

// Runs without the fixture, so no graphics mode exists and both calls fail.
TEST(MouseWithoutMode, FailsWithMinusOnes) {
    ASSERT_EQ(gfx_state(), nullptr);
    int x = 5, y = 5, wheel = 5, buttons = 5, clip = 5;
    EXPECT_EQ(gfx_get_mouse(&x, &y, &wheel, &buttons, &clip), VQ_ERR_FAILED);
    expect_all_minus_one(x, y, wheel, buttons, clip);
    EXPECT_EQ(gfx_set_mouse(0, 0, 0, 0), VQ_ERR_FAILED);
}

}  // namespace

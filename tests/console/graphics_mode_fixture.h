// A graphics mode for input tests: mode 12 on the Null driver, or on a
// driver record of the test's own; text mode again after every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gfx/console/keybuffer.h"
#include "gfx/core/mode.h"
#include "host/clock.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

// The key ring outlives every mode; a test starts from an empty one.
inline void empty_key_buffer() {
    KeyBuffer &kb = key_buffer();
    kb.read_index = kb.write_index;
    kb.key_posted = 0;
}

// The events waiting in the queue, oldest first.
inline std::vector<EventRecord> queued_events() {
    std::vector<EventRecord> events;
    const GfxState *s = gfx_state();
    if (!s) return events;
    for (int i = s->event_read; i != s->event_write; i = (i + 1) % GFX_EVENT_SLOTS) events.push_back(s->events[i]);
    return events;
}

inline void forget_events() {
    GfxState *s = gfx_state();
    if (s) s->event_read = s->event_write;
}

class GraphicsModeTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("VORAV", "null", 1);
        ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
        ASSERT_NE(gfx_state(), nullptr);
        empty_key_buffer();
    }
    void TearDown() override {
        gfx_screen(0, 0, 0, 0, 0);
        mode_set_driver_list(nullptr);
        host_set_clock(nullptr);
        empty_key_buffer();
    }

    // Mode 12 again, this time on the given driver.
    static void use_driver(const GfxDriver *driver) {
        static const GfxDriver *list[2];
        list[0] = driver;
        list[1] = nullptr;
        unsetenv("VORAV");
        mode_set_driver_list(list);
        ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
        ASSERT_NE(gfx_state(), nullptr);
        ASSERT_EQ(gfx_state()->driver, driver);
    }

    static GfxState &state() { return *gfx_state(); }
};

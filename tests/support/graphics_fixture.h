// The one fixture of the graphics tests: a mode set headless on the Null
// driver (or on a driver record the test names), text mode and every
// process-wide override put back after each test, and the readers the tests
// share: pixels, dirty rows, the key ring and the event queue.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "gfx/console/keybuffer.h"
#include "gfx/core/mode.h"
#include "gfx/core/pixel_routines.h"
#include "host/clock.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

// The key ring outlives every mode; a test starts from an empty one.
inline void empty_key_buffer() {
    KeyBuffer &kb = key_buffer();
    kb.read_index = kb.write_index;
    kb.key_posted = 0;
    kb.close_held = 0;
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

class GraphicsFixture : public testing::Test {
protected:
    void TearDown() override {
        gfx_screen(0, 0, 0, 0, 0);
        mode_set_driver_list(nullptr);
        host_set_clock(nullptr);
        pixel_force_plain(false);
        empty_key_buffer();
    }

    // A numbered mode on the Null driver, chosen by the mode flag.
    static void set_null_mode(int mode, int depth, int pages) {
        ASSERT_EQ(gfx_screen(mode, depth, pages, SF_NULL_DRIVER, 0), 0);
    }
    // Mode 12 on the given driver, the only one in the list.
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

public:
    static GfxState &state() {
        GfxState *s = gfx_state();
        if (!s) throw std::runtime_error("no graphics mode");
        return *s;
    }
    static GfxState &gs() { return state(); }
    static GfxContext &ctx() { return *current_context(); }

    // Pixel (x, y) of page `page`, zero-extended.
    static uint32_t pixel(int x, int y, int page = 0) {
        const GfxState &s = gs();
        const uint8_t *p = s.page[page] + static_cast<size_t>(y) * s.pitch + x * s.bytes_per_pixel;
        uint32_t v = 0;
        std::memcpy(&v, p, s.bytes_per_pixel);
        return v;
    }
    static void set_pixel(int x, int y, uint32_t v, int page = 0) {
        const GfxState &s = gs();
        std::memcpy(s.page[page] + static_cast<size_t>(y) * s.pitch + x * s.bytes_per_pixel, &v,
                    s.bytes_per_pixel);
    }
    static void fill_page(uint32_t v, int page = 0) {
        for (int y = 0; y < gs().height; ++y)
            for (int x = 0; x < gs().width; ++x) set_pixel(x, y, v, page);
    }
    // Every pixel of the page that is not `background`.
    static PixelSet drawn(uint32_t background = 0, int page = 0) {
        PixelSet out;
        for (int y = 0; y < gs().height; ++y)
            for (int x = 0; x < gs().width; ++x)
                if (pixel(x, y, page) != background) out.insert({x, y});
        return out;
    }
    static std::vector<uint8_t> page_bytes(int page = 0) {
        const GfxState &s = gs();
        return {s.page[page], s.page[page] + static_cast<size_t>(s.height) * s.pitch};
    }

    static void clear_dirty() {
        std::memset(gs().dirty, 0, static_cast<size_t>(gs().height) * gs().scanline_repeat);
    }
    // The dirty rows as [first, last] runs.
    static std::vector<std::pair<int, int>> dirty_runs() {
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < gs().height; ++y) {
            if (!gs().dirty[y]) continue;
            if (!runs.empty() && runs.back().second == y - 1) runs.back().second = y;
            else runs.push_back({y, y});
        }
        return runs;
    }
};

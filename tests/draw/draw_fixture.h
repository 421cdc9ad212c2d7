// Shared set-up of the drawing tests: a screen mode on the Null driver with a
// driver record that counts locks, on the common graphics fixture.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gfx/core/context.h"
#include "support/graphics_fixture.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

inline int driver_locks = 0;

inline void count_lock() { ++driver_locks; }
inline void count_unlock() {}

inline const GfxDriver counting_driver = [] {
    GfxDriver d{};
    d.name = "counting";
    d.lock = count_lock;
    d.unlock = count_unlock;
    return d;
}();

class DrawTest : public GraphicsFixture {
public:
    void SetUp() override { use_mode(12); }

    // A numbered mode on the Null driver, every page cleared to 0.
    static void use_mode(int mode, int pages = 1) {
        set_null_mode(mode, 8, pages);
        after_mode_set();
    }
    static void use_sized(int width, int height, int depth, int flags = SF_NULL_DRIVER) {
        ASSERT_EQ(gfx_screen_sized(width, height, depth, 1, flags, 0), 0);
        after_mode_set();
    }
    static void after_mode_set() {
        GfxState &s = *gfx_state();
        s.driver = &counting_driver;
        driver_locks = 0;
        clear_dirty();
    }

    // The view in screen-absolute form, without fill or border.
    static void set_view_absolute(int x1, int y1, int x2, int y2) {
        set_view(x1, y1, x2, y2, 0, 0, COLOR_ABSENT | COLOR2_ABSENT | 1u);
    }

    static StringDescriptor *str(const char *s) { return rt_str_from_cstr(s); }

    // What a drawing call leaves behind.
    struct Outcome {
        std::vector<uint8_t> page;
        std::vector<std::pair<int, int>> dirty;
        uint32_t last_x, last_y;  // the last point's bits: NaN equals itself
        int locks;
        bool operator==(const Outcome &) const = default;
    };
    // draw() run twice from the same start (every byte of the page 0x5A,
    // nothing dirty, the last point at (17.25, 9.5)): as calls normally run,
    // and with every call sent down the general paths.
    static std::pair<Outcome, Outcome> fast_and_general(const std::function<void()> &draw) {
        auto run = [&](bool general) {
            std::memset(gs().page[0], 0x5A, static_cast<size_t>(gs().height) * gs().pitch);
            clear_dirty();
            ctx().last_x = 17.25f;
            ctx().last_y = 9.5f;
            driver_locks = 0;
            if (general) ctx().flags |= CF_GENERAL_PATHS;
            draw();
            ctx().flags &= ~CF_GENERAL_PATHS;
            return Outcome{page_bytes(), dirty_runs(), std::bit_cast<uint32_t>(ctx().last_x),
                           std::bit_cast<uint32_t>(ctx().last_y), driver_locks};
        };
        Outcome fast = run(false);
        return {fast, run(true)};
    }
};

inline float float_bits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A new-form image buffer: 32-byte header, then pixels.
struct ImageBuffer {
    std::vector<uint8_t> bytes;
    int bpp, width, height, pitch;

    ImageBuffer(int bytes_per_pixel, int w, int h)
        : bytes(32 + static_cast<size_t>(w) * bytes_per_pixel * h), bpp(bytes_per_pixel), width(w),
          height(h), pitch(w * bytes_per_pixel) {
        const uint32_t header[5] = {7, static_cast<uint32_t>(bpp), static_cast<uint32_t>(w),
                                    static_cast<uint32_t>(h), static_cast<uint32_t>(pitch)};
        std::memcpy(bytes.data(), header, sizeof header);
    }
    void *data() { return bytes.data(); }
    uint8_t *row(int y) { return bytes.data() + 32 + static_cast<size_t>(y) * pitch; }
    uint32_t at(int x, int y) {
        uint32_t v = 0;
        std::memcpy(&v, row(y) + x * bpp, bpp);
        return v;
    }
};

// The screens the fast paths are held against the general ones on: each
// depth, with the whole screen, a view in relative and in absolute form,
// and a window transform (which the fast paths leave to the general ones);
// with a driver that locks and with the Null driver, which has no lock.
struct FastPathScreen {
    int depth;
    int view;  // 0 none, 1 relative view, 2 absolute view, 3 window transform
    bool null_driver;
};

inline std::vector<FastPathScreen> every_screen() {
    std::vector<FastPathScreen> out;
    for (int depth : {8, 16, 32})
        for (int view = 0; view < 4; ++view)
            for (bool null_driver : {false, true}) out.push_back({depth, view, null_driver});
    return out;
}

inline std::string describe(const FastPathScreen &s) {
    return "depth " + std::to_string(s.depth) + ", view " + std::to_string(s.view) +
           (s.null_driver ? ", Null driver" : ", locking driver");
}

// A 64 x 48 screen set up as `s` says.
inline void set_up(const FastPathScreen &s) {
    DrawTest::use_sized(64, 48, s.depth);
    if (s.null_driver) gfx_state()->driver = &null_driver;
    if (s.view == 1) set_view(10, 5, 40, 30, 0, 0, COLOR_ABSENT | COLOR2_ABSENT);
    if (s.view == 2) DrawTest::set_view_absolute(10, 5, 40, 30);
    if (s.view == 3) {
        GfxContext &c = *current_context();
        c.flags |= CF_WINDOW;
        c.win_left = -10;
        c.win_top = 5;
        c.win_width = 33;
        c.win_height = 25;
    }
}

// Shared set-up of the drawing tests: a screen mode on the Null driver, a
// driver record that counts locks, and readers for pixels and dirty rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "gfx/core/context.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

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

class DrawTest : public testing::Test {
public:
    void SetUp() override { use_mode(12); }

    // A numbered mode on the Null driver, every page cleared to 0.
    static void use_mode(int mode, int pages = 1) {
        ASSERT_EQ(gfx_screen(mode, 8, pages, SF_NULL_DRIVER, 0), 0);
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

    static GfxState &gs() { return *gfx_state(); }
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

    // The view in screen-absolute form, without fill or border.
    static void set_view_absolute(int x1, int y1, int x2, int y2) {
        set_view(x1, y1, x2, y2, 0, 0, COLOR_ABSENT | COLOR2_ABSENT | 1u);
    }

    static StringDescriptor *str(const char *s) { return rt_str_from_cstr(s); }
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

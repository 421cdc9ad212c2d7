// Shared by the graphics text console tests: a fixture that sets a mode on
// the Null driver, leaves text mode behind, and feeds key codes through the
// key slots of the hook table.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "gfx/console/text_console.h"
#include "gfx/core/context.h"
#include "rt/hooks.h"
#include "rt/runtime.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

// Key codes handed out by the key slots in order. When a reader asks for
// more than were given it gets Enter and `ran_dry` is set, so a faulty
// reader ends instead of waiting for ever.
struct FedKeys {
    static inline std::deque<int> codes;
    static inline bool ran_dry = false;
    static inline std::function<void()> on_read;

    static int next() {
        if (on_read) on_read();
        if (codes.empty()) {
            ran_dry = true;
            return 13;
        }
        int code = codes.front();
        codes.pop_front();
        return code;
    }

    static void install() {
        codes.clear();
        ran_dry = false;
        on_read = nullptr;
        RuntimeHooks &h = rt_hooks();
        h.key_wait = [] { return next(); };
        h.key_waiting = [] { return 1; };
        h.key_read = [] {
            int code = next();
            StringDescriptor *s = rt_str_alloc_temp(nullptr, code > 255 ? 2 : 1);
            s->data[0] = static_cast<char>(code > 255 ? 255 : code);
            if (code > 255) s->data[1] = static_cast<char>(code >> 8);
            return s;
        };
        h.sleep = [](int) {};
    }

    static void type(const std::string &s) {
        for (unsigned char c : s) codes.push_back(c);
    }
};

// A pixel of the work page.
inline uint32_t screen_pixel(int x, int y) {
    GfxContext *ctx = current_context();
    bind_target(ctx, nullptr);
    return ctx->read_pixel(ctx, x, y);
}

class TextConsole : public testing::Test {
protected:
    void SetUp() override {
        setenv("VORAV", "null", 1);
        ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
        FedKeys::install();
    }
    void TearDown() override {
        EXPECT_FALSE(FedKeys::ran_dry) << "a reader wanted more keys than the test gave";
        gfx_screen(0, 0, 0, 0, 0);
    }

    static GfxState &state() { return *gfx_state(); }

    static uint32_t pixel(int x, int y) { return screen_pixel(x, y); }

    static void print(const std::string &s, int flags = 0) {
        rt_print_bytes(s.data(), static_cast<int32_t>(s.size()), flags);
    }

    // Characters of row r (1-based) from the text cells, columns 1..n.
    static std::string cells(int row, int n = 80) {
        std::string s;
        for (int c = 1; c <= n; ++c) s += static_cast<char>(rt_read_screen(c, row, 0));
        return s;
    }

    // True when every pixel of the cell (1-based) shows the glyph of `ch`
    // in the given colours.
    static bool cell_shows(int column, int row, unsigned char ch, uint32_t fore, uint32_t back) {
        const FontInfo &font = *state().font;
        int x0 = (column - 1) * font.width, y0 = (row - 1) * font.height;
        for (int gy = 0; gy < font.height; ++gy) {
            uint8_t bits = font.data[ch * font.height + gy];
            for (int gx = 0; gx < font.width; ++gx) {
                uint32_t want = (bits >> gx) & 1 ? fore : back;
                if (pixel(x0 + gx, y0 + gy) != want) return false;
            }
        }
        return true;
    }
};

// The blitters over the current mode: get_blitter reads the mode's GfxState
// and keeps the expansion table in the mode's scratch buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/core/mode.h"
#include "gfx/drivers/blitter.h"
#include "vq/state.h"
#include "vq/vq.h"

using namespace vq;

namespace {

// Each test runs with VORAV set to "null". TearDown goes back to mode 0 so the next test starts
// without a graphics mode, then removes the variable again.
class CurrentModeBlitter : public ::testing::Test {
protected:
    void SetUp() override { setenv("VORAV", "null", 1); }
    void TearDown() override {
        gfx_screen(0, 0, 0, 0, 0);
        unsetenv("VORAV");
    }
};

TEST_F(CurrentModeBlitter, NoneWithoutAGraphicsMode) {
    // Mode 0 leaves gfx_state null, and with no state both lookups must answer null rather than
    // fall back to some default blitter.
    gfx_screen(0, 0, 0, 0, 0);
    ASSERT_EQ(gfx_state(), nullptr);
    EXPECT_EQ(get_blitter(32, 0), nullptr);
    EXPECT_EQ(get_color_keyed_blitter(), nullptr);
}

TEST_F(CurrentModeBlitter, ConvertsTheVisiblePageWithTheTableInTheScratchBuffer) {
    ASSERT_EQ(gfx_screen_sized(64, 8, 16, 1, 0, 0), 0);
    GfxState &s = *gfx_state();
    // The first argument is the target depth: run below writes 4 bytes per pixel, so a 64-pixel
    // row is 256 bytes.
    const Blitter *b = get_blitter(32, 1);
    ASSERT_NE(b, nullptr);
    // Mode set-up's pixel-routine choice is what lets the SIMD family in.
    EXPECT_NE(b->family, BlitFamily::plain) << b->name;
    uint32_t entry;
    // Table entries are 4 bytes wide, so entry 0x1F sits at byte 124. It is the entry for low byte
    // 0x1F, the five blue bits of pure blue 0x001F. The expected 0xF80000 is those bits widened to
    // 0xF8 in the third byte.
    std::memcpy(&entry, gfx_blit_scratch() + 4 * 0x1F, 4);
    EXPECT_EQ(entry, 0xF80000u) << "low-byte entry of pure blue, red-low order";

    // Pure red 5:6:5 on row 3 only.
    for (int x = 0; x < 64; ++x) {
        const uint16_t red = 0xF800;
        std::memcpy(s.visible_buffer + 3 * s.pitch + 2 * x, &red, 2);
    }
    // The dirty array has height * scanline_repeat entries. After clearing it, only row 3 is
    // marked, so the blitter must skip the seven other rows.
    std::memset(s.dirty, 0, size_t(s.height) * s.scanline_repeat);
    s.dirty[3] = 1;
    // The 0xA5 fill shows which rows the blitter left alone.
    std::vector<uint8_t> surface(64 * 4 * 8, 0xA5);
    b->run(surface.data(), 64 * 4);
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 64; ++x) {
            const uint8_t *p = surface.data() + row * 256 + 4 * x;
            if (row == 3) {
                // Red 0xF800 arrives as 0xF8, 0, 0, so red is the first byte of each output pixel.
                EXPECT_EQ(p[0], 0xF8);
                EXPECT_EQ(p[1], 0);
                EXPECT_EQ(p[2], 0);
            } else {
                EXPECT_EQ(p[0], 0xA5) << "row " << row;
            }
        }
}

TEST_F(CurrentModeBlitter, RepeatedLinesOfA200LineMode) {
    // Mode 2: 640 x 200, one byte per pixel, each line shown twice.
    ASSERT_EQ(gfx_screen(2, 0, 0, 0, 0), 0);
    GfxState &s = *gfx_state();
    ASSERT_EQ(s.scanline_repeat, 2);
    const Blitter *b = get_blitter(8, 0);
    ASSERT_NE(b, nullptr);
    std::memset(s.visible_buffer + 10 * s.pitch, 1, size_t(s.pitch));
    std::memset(s.dirty, 0, size_t(s.height) * s.scanline_repeat);
    // Only source row 10 is marked. It is shown twice, on surface rows 20 and 21, and only those
    // two rows may change.
    s.dirty[10] = 1;
    std::vector<uint8_t> surface(640 * 400, 0xA5);
    b->run(surface.data(), 640);
    // Only the last pixel of each 640-byte row is checked. row / 2 == 10 picks out rows 20 and 21.
    for (int row = 0; row < 400; ++row)
        EXPECT_EQ(surface[size_t(row) * 640 + 639], row / 2 == 10 ? 1 : 0xA5) << "surface row " << row;
}

// Both modes are set in the same test, so get_color_keyed_blitter must follow the current mode. It
// exists at 32 bits and is null at 16.
TEST_F(CurrentModeBlitter, ColorKeyedCopyOnlyFor32BitModes) {
    ASSERT_EQ(gfx_screen_sized(64, 8, 32, 1, 0, 0), 0);
    EXPECT_NE(get_color_keyed_blitter(), nullptr);
    ASSERT_EQ(gfx_screen_sized(64, 8, 16, 1, 0, 0), 0);
    EXPECT_EQ(get_color_keyed_blitter(), nullptr);
}

}  // namespace

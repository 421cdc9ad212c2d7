/*
 * Checks set_view: how its corners become a clipped, half-open viewport on the context, how the
 * relative and absolute forms map coordinates through to_device, and how the fill and border
 * colours are drawn. The last argument holds the absolute bit and the colour-absent flags.
 * visible() tests a device point against the viewport fields the same way in each test.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/core/coords.h"
#include "gfx_support.h"

namespace {

using View = GfxTest;

// With both colours absent, set_view changes only the viewport and draws nothing.
constexpr uint32_t NO_COLOURS = COLOR_ABSENT | COLOR2_ABSENT;
constexpr uint32_t ABSOLUTE_FORM = 1;

// The viewport is half-open: left and top are inside, while left + width and top + height are not.
bool visible(const GfxContext *ctx, DevicePoint p) {
    return p.x >= ctx->view_left && p.x < ctx->view_left + ctx->view_width && p.y >= ctx->view_top &&
           p.y < ctx->view_top + ctx->view_height;
}

TEST_F(View, RelativeFormOffsetsCoordinatesAndAbsoluteFormDoesNot) {
    ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
    GfxContext *ctx = current_context();
    // The corners are sorted and inclusive: 100 to 199 gives width 100, and 100 to 149 gives
    // height 50.
    set_view(199, 149, 100, 100, 0, 0, NO_COLOURS);  // corners in any order
    EXPECT_EQ(ctx->view_left, 100);
    EXPECT_EQ(ctx->view_top, 100);
    EXPECT_EQ(ctx->view_width, 100);
    EXPECT_EQ(ctx->view_height, 50);
    EXPECT_EQ(ctx->flags & (CF_VIEW_SET | CF_VIEW_ABSOLUTE), CF_VIEW_SET);
    // In the relative form, logical (0, 0) maps to the view's top-left.
    DevicePoint origin = to_device(ctx, 0, 0);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 100);
    EXPECT_TRUE(visible(ctx, origin));
    EXPECT_FALSE(visible(ctx, to_device(ctx, 100, 0)));

    // The absolute bit keeps logical coordinates as device coordinates, so (0, 0) falls outside
    // the view.
    set_view(100, 100, 199, 149, 0, 0, NO_COLOURS | ABSOLUTE_FORM);
    EXPECT_EQ(ctx->flags & (CF_VIEW_SET | CF_VIEW_ABSOLUTE), CF_VIEW_SET | CF_VIEW_ABSOLUTE);
    EXPECT_FALSE(visible(ctx, to_device(ctx, 0, 0)));
    EXPECT_TRUE(visible(ctx, to_device(ctx, 100, 100)));

    // All four corners at -32768 clear the view and restore the whole 640 by 480 screen.
    set_view(-32768, -32768, -32768, -32768, 0, 0, NO_COLOURS);
    EXPECT_FALSE(ctx->flags & CF_VIEW_SET);
    EXPECT_EQ(ctx->view_left, 0);
    EXPECT_EQ(ctx->view_width, 640);
    EXPECT_EQ(ctx->view_height, 480);
}

TEST_F(View, TheViewIsClippedToTheScreen) {
    ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 0);
    GfxContext *ctx = current_context();
    struct Case {
        int x1, y1, x2, y2;
        int left, top, width, height;
    } cases[] = {
        {-20, 10, 50, 20, 0, 10, 51, 11},
        {300, 190, 9999, 9999, 300, 190, 20, 10},
        {400, 0, 500, 10, 320, 0, 0, 11},                // wholly off screen: nothing drawable
        {-2147483647 - 1, -5, 2147483647, 2147483647, 0, 0, 320, 200},
    };
    for (const Case &c : cases) {
        set_view(c.x1, c.y1, c.x2, c.y2, 0, 0, NO_COLOURS);
        EXPECT_EQ(ctx->view_left, c.left) << c.x1;
        EXPECT_EQ(ctx->view_top, c.top) << c.x1;
        EXPECT_EQ(ctx->view_width, c.width) << c.x1;
        EXPECT_EQ(ctx->view_height, c.height) << c.x1;
    }
}

TEST_F(View, FillAndBorderColourTheRectangleAndItsOutline) {
    ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 0);
    GfxState &s = state();
    GfxContext *ctx = current_context();
    std::memset(s.dirty, 0, 200);
    // The fill covers the inclusive rectangle 10 to 14 by 20 to 22, and the border is the
    // one-pixel ring just outside it.
    set_view(10, 20, 14, 22, 0x105, 0x209, 0);  // fill 5 and border 9, masked to the byte
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            bool inside = x >= 10 && x <= 14 && y >= 20 && y <= 22;
            bool outline = !inside && x >= 9 && x <= 15 && y >= 19 && y <= 23;
            ASSERT_EQ(s.page[0][y * 320 + x], inside ? 5 : outline ? 9 : 0) << x << "," << y;
        }
    }
    for (int y = 20; y <= 22; ++y) EXPECT_EQ(s.dirty[y], 1) << y;
    // Only the fill colour is tested here: the background stays 0, and the last point is the
    // centre, (10 + 14) / 2 = 12 and (20 + 22) / 2 = 21.
    EXPECT_EQ(ctx->back_color, 0u) << "the fill colour is not kept";
    EXPECT_EQ(ctx->last_x, 12.0f) << "the clear moves the last point to the view's centre";
    EXPECT_EQ(ctx->last_y, 21.0f);
    EXPECT_EQ(s.lock_count, 0);

    // COLOR2_ABSENT skips the border, so the 9 from before stays while the inside is refilled with
    // 7.
    set_view(10, 20, 14, 22, 7, 0, COLOR2_ABSENT);
    EXPECT_EQ(s.page[0][19 * 320 + 9], 9) << "no border drawn without its colour";
    EXPECT_EQ(s.page[0][21 * 320 + 12], 7);

    // A border around the whole int range lies off the screen: the corners
    // one beyond the rectangle do not overflow, and nothing is drawn.
    std::vector<uint8_t> before(s.page[0], s.page[0] + 320 * 200);
    set_view(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647, 0, 4, COLOR_ABSENT);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.page[0]));
    EXPECT_EQ(ctx->view_width, 320);
}

TEST_F(View, WithoutAModeNothingHappens) {
    // With no mode set there is no state, and set_view leaves it that way.
    set_view(0, 0, 10, 10, 1, 1, 0);
    EXPECT_EQ(gfx_state(), nullptr);
}

}  // namespace

/*
 * Exercises the drawing context that each graphics mode builds: its starting colours, view and row
 * table, float-to-device rounding and clamping, relative-coordinate resolution, binding image
 * buffers as targets and returning to the screen, and the choice of pixel routines. It also covers
 * nested screen locks, dirty-row marking, work and visible pages, page copies and colour
 * conversion. Most tests set a mode with gfx_screen and then reach the live context through the
 * fixture's current_context() and state(), so each new mode set replaces the previous one. A last
 * group checks that entry points called without a mode do nothing or report failure.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "gfx/core/color.h"
#include "gfx/core/coords.h"
#include "gfx/core/pixel_routines.h"
#include "gfx_support.h"

namespace {

using Context = GfxTest;

// Each case sets a two-page mode and checks the context after its first bind: the mode's default
// fore and back colours, a view covering the whole screen, no bound image, and one row pointer per
// screen line into page 0, with row y at page[0] + y * pitch.
TEST_F(Context, StartsWithTheModesColoursFullViewAndRowsOnPageZero) {
    struct Case {
        int mode, depth;
        uint32_t fore, back;
    } cases[] = {
        {12, 0, 15, 0},
        {13, 0, 15, 0},
        {11, 0, 1, 0},
        {18, 16, 0xFFFF, 0},
        {18, 32, 0xFFFFFFFF, 0xFF000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(gfx_screen(c.mode, c.depth, 2, 0, 0), 0);
        const GfxContext *ctx = current_context();
        const GfxState &s = state();
        EXPECT_EQ(ctx->serial, s.serial);
        EXPECT_EQ(ctx->fore_color, c.fore);
        EXPECT_EQ(ctx->back_color, c.back);
        EXPECT_EQ(ctx->view_left, 0);
        EXPECT_EQ(ctx->view_top, 0);
        EXPECT_EQ(ctx->view_width, s.width);
        EXPECT_EQ(ctx->view_height, s.height);
        EXPECT_EQ(ctx->flags, 0u) << "fresh flag cleared by the first bind";
        EXPECT_EQ(ctx->bound_image, nullptr);
        EXPECT_EQ(ctx->bytes_per_pixel, s.bytes_per_pixel);
        EXPECT_EQ(ctx->pitch, s.pitch);
        ASSERT_EQ(ctx->row_count, s.height);
        EXPECT_GE(ctx->row_capacity, s.height);
        for (int y = 0; y < s.height; ++y) ASSERT_EQ(ctx->rows[y], s.page[0] + y * s.pitch) << y;
        EXPECT_EQ(ctx->plot, depth_routines.plot);
        EXPECT_EQ(ctx->fill_span, depth_routines.fill_span);
        EXPECT_EQ(ctx->read_pixel, depth_routines.read_pixel);
    }
}

// Rounding goes half away from zero, so 2.5 becomes 3 and -2.5 becomes -3, while 1.49 and -1.51 go
// to their nearest integers 1 and -2. Results are not limited to the screen, so 639.5 gives 640.
TEST_F(Context, ToDeviceRoundsHalfAwayFromZeroAndOffsetsByARelativeView) {
    ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
    GfxContext *ctx = current_context();
    struct Case {
        float x, y;
        int px, py;
    } cases[] = {
        {2.5f, -2.5f, 3, -3}, {0.4f, -0.4f, 0, 0}, {0.5f, -0.5f, 1, -1}, {1.49f, -1.51f, 1, -2},
        {-0.0f, 0.0f, 0, 0},  {639.5f, 479.4f, 640, 479},
    };
    for (const Case &c : cases) {
        DevicePoint p = to_device(ctx, c.x, c.y);
        EXPECT_EQ(p.x, c.px) << c.x;
        EXPECT_EQ(p.y, c.py) << c.y;
    }
    // A relative view adds its left and top to the rounded point: 2.5 rounds to 3, and 3 + 100 =
    // 103, while y gives 0 + 50 = 50. With CF_VIEW_ABSOLUTE set, the offset is dropped.
    ctx->view_left = 100;
    ctx->view_top = 50;
    DevicePoint relative = to_device(ctx, 2.5f, 0.0f);
    EXPECT_EQ(relative.x, 103);
    EXPECT_EQ(relative.y, 50);
    ctx->flags |= CF_VIEW_ABSOLUTE;
    DevicePoint absolute = to_device(ctx, 2.5f, 0.0f);
    EXPECT_EQ(absolute.x, 3);
    EXPECT_EQ(absolute.y, 0);
}

// Infinities, NaN and floats beyond the int32 range are clamped to ±DEVICE_COORD_LIMIT, and NaN
// goes to the negative limit as -inf does. The view offset of 100 is added afterwards and the sum
// is clamped again, so inf ends at DEVICE_COORD_LIMIT while -inf ends at -DEVICE_COORD_LIMIT +
// 100.
TEST_F(Context, CoordinatesWithoutAnIntegerValueGoFarOffScreen) {
    ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
    GfxContext *ctx = current_context();
    ctx->view_left = 100;  // the offset must not push a clamped value over the limit
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x;
        int32_t px;
    } cases[] = {
        {inf, DEVICE_COORD_LIMIT}, {-inf, -DEVICE_COORD_LIMIT + 100}, {nan, -DEVICE_COORD_LIMIT + 100},
        {1e30f, DEVICE_COORD_LIMIT}, {-1e30f, -DEVICE_COORD_LIMIT + 100}, {3e9f, DEVICE_COORD_LIMIT},
    };
    for (const Case &c : cases) EXPECT_EQ(to_device(ctx, c.x, 0.0f).x, c.px) << c.x;
    EXPECT_EQ(round_to_device(std::nan("")), -DEVICE_COORD_LIMIT);
    // clamp_device takes a 64-bit value, so INT32_MAX + 1 reaches it without wrapping and is cut
    // to the limit, while in-range values such as -5 pass through unchanged.
    EXPECT_EQ(clamp_device(int64_t{INT32_MAX} + 1), DEVICE_COORD_LIMIT);
    EXPECT_EQ(clamp_device(-5), -5);
}

// The low three bits of the mode say whether each point is absolute or relative. A relative first
// point is offset by the last point (100, 50), and a relative second point is offset by the
// resolved first point. For example, COORD_REL_REL gives (10 + 100, -5 + 50) = (110, 45), then
// (110 + 20, 45 + 30) = (130, 75). The last point moves to the second point when there are two
// points, and otherwise to the first.
TEST_F(Context, RelativeCoordinatesFollowTheModeAndMoveTheLastPoint) {
    ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 0);
    GfxContext *ctx = current_context();
    struct Case {
        uint32_t mode;
        bool two_points;
        float x1, y1, x2, y2;      // after resolving
        float last_x, last_y;
    } cases[] = {
        {COORD_ABS_ABS, true, 10, -5, 20, 30, 20, 30},
        {COORD_ABS_REL, true, 10, -5, 30, 25, 30, 25},
        {COORD_REL_ABS, true, 110, 45, 20, 30, 20, 30},
        {COORD_REL_REL, true, 110, 45, 130, 75, 130, 75},
        {COORD_POINT_ABS, false, 10, -5, 0, 0, 10, -5},
        {COORD_POINT_REL, false, 110, 45, 0, 0, 110, 45},
        {COORD_MASK, false, 10, -5, 0, 0, 10, -5},                  // 7 is absolute
        {COLOR_ABSENT | COORD_POINT_REL, false, 110, 45, 0, 0, 110, 45},  // only bits 0-2 count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ctx->last_x = 100;
        ctx->last_y = 50;
        float x1 = 10, y1 = -5, x2 = 20, y2 = 30;
        if (c.two_points) {
            resolve_relative(ctx, c.mode, &x1, &y1, &x2, &y2);
            EXPECT_EQ(x2, c.x2);
            EXPECT_EQ(y2, c.y2);
        } else {
            resolve_relative(ctx, c.mode, &x1, &y1, nullptr, nullptr);
        }
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(y1, c.y1);
        EXPECT_EQ(ctx->last_x, c.last_x);
        EXPECT_EQ(ctx->last_y, c.last_y);
    }
}

// An image buffer with either header and a guard after its last pixel.
template <size_t N>
struct ImageBuffer {
    // The buffer is zero-filled, so the spare byte after the old-form pixels reads 0 until
    // something writes it.
    alignas(8) uint8_t bytes[N]{};
};

// The old-form header is two 16-bit words giving width 320 and height 5. The target keeps the
// screen's one byte per pixel, so the pitch equals the width and the pixel rows start 4 bytes in.
TEST_F(Context, OldFormImageHeaderUsesTheScreensPixelSize) {
    ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 0);
    GfxContext *ctx = current_context();
    ctx->view_left = 7;  // a screen view to be saved and restored
    ctx->view_width = 9;
    ImageBuffer<4 + 320 * 5> image;
    const uint16_t header[2] = {0x0A00 | 1, 5};
    std::memcpy(image.bytes, header, sizeof header);

    // Binding an image keeps the screen view aside, sets the view to the whole image at left 0,
    // and points the row table at the image rows.
    bind_target(ctx, image.bytes);
    EXPECT_EQ(ctx->bound_image, image.bytes);
    EXPECT_TRUE(ctx->flags & CF_IMAGE_TARGET);
    EXPECT_EQ(ctx->bytes_per_pixel, 1);
    EXPECT_EQ(ctx->pitch, 320);
    EXPECT_EQ(ctx->view_left, 0);
    EXPECT_EQ(ctx->view_width, 320);
    EXPECT_EQ(ctx->view_height, 5);
    ASSERT_EQ(ctx->row_count, 5);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(ctx->rows[y], image.bytes + 4 + 320 * y);
    EXPECT_FALSE(context_on_visible_page(ctx));

    // Binding nullptr goes back to the screen. It brings back the saved 7/9 view and 200 rows
    // starting at page 0.
    bind_target(ctx, nullptr);
    EXPECT_FALSE(ctx->flags & CF_IMAGE_TARGET);
    EXPECT_EQ(ctx->view_left, 7);
    EXPECT_EQ(ctx->view_width, 9);
    EXPECT_EQ(ctx->rows[0], state().page[0]);
    EXPECT_EQ(ctx->row_count, 200);
    EXPECT_TRUE(context_on_visible_page(ctx));
}

// The new-form header is five 32-bit words, filled here as 7, bytes per pixel, width, height and
// pitch, and the pixels start at byte 32. With pitch 28 and 6 pixels of 4 bytes each, every row
// ends in 4 padding bytes, and row y starts at 32 + 28 * y.
TEST_F(Context, NewFormImageHeaderBringsItsOwnPixelSizeAndPitch) {
    ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 0);  // 1-byte screen
    GfxContext *ctx = current_context();
    constexpr int WIDTH = 6, HEIGHT = 300, PITCH = 28;  // 4 bytes of padding per row
    static ImageBuffer<32 + PITCH * HEIGHT> image;
    const uint32_t header[5] = {7, 4, WIDTH, HEIGHT, PITCH};
    std::memcpy(image.bytes, header, sizeof header);

    bind_target(ctx, image.bytes);
    EXPECT_EQ(ctx->bytes_per_pixel, 4);
    EXPECT_EQ(ctx->pitch, PITCH);
    EXPECT_EQ(ctx->view_width, WIDTH);
    EXPECT_EQ(ctx->view_height, HEIGHT);
    ASSERT_GE(ctx->row_capacity, HEIGHT) << "the row table grows past the screen's 200 rows";
    EXPECT_EQ(ctx->rows[HEIGHT - 1], image.bytes + 32 + PITCH * (HEIGHT - 1));
    choose_pixel_routines(ctx, 0xFF000000u);
    // The last pixel (5, 299) lies at 32 + 28 * 299 + 4 * 5, so this one store checks the pitch
    // and the pixel size together.
    ctx->plot(ctx, WIDTH - 1, HEIGHT - 1, 0x11223344u);
    uint32_t stored;
    std::memcpy(&stored, image.bytes + 32 + PITCH * (HEIGHT - 1) + 4 * (WIDTH - 1), 4);
    EXPECT_EQ(stored, 0x11223344u);

    // Straight to an old-form image: back to the screen's pixel size and
    // store width, and the screen's view stays the saved one.
    ImageBuffer<4 + 8 * 2 + 1> old_form;
    const uint16_t old_header[2] = {8 << 3, 2};
    std::memcpy(old_form.bytes, old_header, sizeof old_header);
    bind_target(ctx, old_form.bytes);
    choose_pixel_routines(ctx, 0xFF000000u);
    EXPECT_EQ(ctx->bytes_per_pixel, 1);
    ctx->plot(ctx, 7, 1, 0xABCDEF12u);
    // Pixel (7, 1) is at byte 4 + 8 * 1 + 7. The 1-byte target keeps only the colour's low byte
    // 0x12, and the byte at 4 + 16 after the pixels stays 0.
    EXPECT_EQ(old_form.bytes[4 + 8 + 7], 0x12);
    EXPECT_EQ(old_form.bytes[4 + 16], 0) << "a 1-byte store";
    // The view restored here is the screen's 320x200, not that of either image.
    bind_target(ctx, nullptr);
    EXPECT_EQ(ctx->view_width, 320);
    EXPECT_EQ(ctx->view_height, 200);
}

// The blending routines are chosen only in a mode set with SF_ALPHA_BLEND and only for a
// translucent colour such as 0x80FFFFFF. Half red over opaque black stores red 0x7F with alpha
// 0x80. After an opaque choice, the plain plot stores a translucent colour unchanged.
TEST_F(Context, BlendRoutinesOnlyForTranslucentColoursInAlphaModes) {
    ASSERT_EQ(gfx_screen(18, 32, 0, SF_ALPHA_BLEND, 0), 0);
    GfxContext *ctx = current_context();
    choose_pixel_routines(ctx, 0x80FFFFFFu);
    ctx->plot(ctx, 0, 0, 0x80FF0000u);  // half red over opaque black
    EXPECT_EQ(ctx->read_pixel(ctx, 0, 0), 0x807F0000u);
    choose_pixel_routines(ctx, 0xFF123456u);
    EXPECT_EQ(ctx->plot, depth_routines.plot);
    ctx->plot(ctx, 1, 0, 0x80FF0000u);
    EXPECT_EQ(ctx->read_pixel(ctx, 1, 0), 0x80FF0000u) << "an opaque choice stores as given";

    ASSERT_EQ(gfx_screen(18, 32, 0, 0, 0), 0);
    ctx = current_context();
    choose_pixel_routines(ctx, 0x80FFFFFFu);
    ctx->plot(ctx, 0, 0, 0x80FF0000u);
    EXPECT_EQ(ctx->read_pixel(ctx, 0, 0), 0x80FF0000u) << "no blending without the alpha flag";
}

// lock_screen counts nesting in lock_count. Only the step from 0 to 1 calls the driver's lock, and
// only the step back to 0 calls its unlock, while GS_LOCKED stays set in between.
TEST_F(Context, NestedLocksTakeTheDriverLockOnce) {
    ASSERT_EQ(set_mode_on_fake(13), 0);
    RecordingDriver::locks = RecordingDriver::unlocks = 0;
    GfxState &s = state();
    for (int i = 0; i < 3; ++i) lock_screen();
    EXPECT_EQ(RecordingDriver::locks, 1);
    EXPECT_EQ(s.lock_count, 3);
    EXPECT_TRUE(s.flags & GS_LOCKED);
    unlock_screen();
    unlock_screen();
    EXPECT_EQ(RecordingDriver::unlocks, 0);
    EXPECT_TRUE(s.flags & GS_LOCKED);
    unlock_screen();
    EXPECT_EQ(RecordingDriver::unlocks, 1);
    EXPECT_EQ(s.lock_count, 0);
    EXPECT_FALSE(s.flags & GS_LOCKED);
    unlock_screen();  // one too many: nothing
    EXPECT_EQ(RecordingDriver::unlocks, 1);
    EXPECT_EQ(s.lock_count, 0);
}

// mark_rows_dirty takes its two rows in either order and marks them inclusively. So (10, 5) marks
// rows 5 to 10, and (190, 5000) is cut at the last row, 199. The entries from 200 up stay clear
// here.
TEST_F(Context, DirtyRowsAreMarkedOnlyForTheVisiblePage) {
    ASSERT_EQ(gfx_screen(2, 0, 2, 0, 0), 0);  // 200 rows shown twice: 400 dirty entries
    GfxState &s = state();
    GfxContext *ctx = current_context();
    std::memset(s.dirty, 0, 400);
    mark_rows_dirty(ctx, 10, 5);
    mark_rows_dirty(ctx, 190, 5000);
    for (int y = 0; y < 400; ++y) {
        bool expected = (y >= 5 && y <= 10) || (y >= 190 && y < 200);
        ASSERT_EQ(s.dirty[y], expected ? 1 : 0) << y;
    }

    std::memset(s.dirty, 0, 400);
    // With page 1 as the work page and the visible page left unchanged by -1, drawing goes to a
    // hidden page and marks nothing.
    set_pages(1, -1);
    mark_rows_dirty(ctx, 0, 199);
    for (int y = 0; y < 400; ++y) ASSERT_EQ(s.dirty[y], 0) << "hidden page, row " << y;
    // Making page 1 visible sets all 400 entries at once.
    set_pages(-1, 1);
    for (int y = 0; y < 400; ++y) ASSERT_EQ(s.dirty[y], 1) << "a new visible page redraws every line, " << y;
}

// set_pages returns the previous pages as visible << 8 | work. After (1, 2), the next call reports
// 2 << 8 | 1 = 0x201.
TEST_F(Context, SetPagesReportsThePreviousPagesAndIgnoresPagesThatDoNotExist) {
    ASSERT_EQ(gfx_screen(13, 0, 3, 0, 0), 0);
    GfxState &s = state();
    GfxContext *ctx = current_context();
    EXPECT_EQ(set_pages(1, 2), 0x000);
    EXPECT_EQ(ctx->work_page, 1);
    EXPECT_EQ(ctx->rows[199], s.page[1] + 199 * 320);
    EXPECT_EQ(s.visible_page, 2);
    EXPECT_EQ(s.visible_buffer, s.page[2]);
    // With three pages, neither 3 nor 1000 exists, so nothing changes; that is why the next call
    // reports 0x201 again.
    EXPECT_EQ(set_pages(3, 1000), 0x201);
    EXPECT_EQ(set_pages(-1, 0), 0x201) << "a negative work page alone is left unchanged";
    EXPECT_EQ(ctx->work_page, 1);
    EXPECT_EQ(s.visible_page, 0);
    EXPECT_EQ(set_pages(-7, -1), 0x001) << "both negative mean 0 and 0";
    EXPECT_EQ(ctx->work_page, 0);
    EXPECT_EQ(s.visible_page, 0);
    EXPECT_EQ(rt_set_pages(2, 2), 0x000) << "the front-end reaches the graphics version";
}

// copy_page(source, dest) copies only the view rectangle, x 10 to 14 and y 20 to 22. It marks just
// those three rows dirty on visible page 0, copies the text cells, and leaves the lock count at 0.
TEST_F(Context, CopyPageCopiesTheViewAndTheTextCells) {
    ASSERT_EQ(gfx_screen(13, 0, 2, 0, 0), 0);
    GfxState &s = state();
    GfxContext *ctx = current_context();
    std::memset(s.page[1], 9, 320 * 200);
    s.text_cells[1][41] = {'Q', 1, 2};
    ctx->view_left = 10;
    ctx->view_top = 20;
    ctx->view_width = 5;
    ctx->view_height = 3;
    ctx->saved_view[0] = 10;  // what a bind restores
    ctx->saved_view[1] = 20;
    ctx->saved_view[2] = 5;
    ctx->saved_view[3] = 3;
    std::memset(s.dirty, 0, 200);

    EXPECT_EQ(copy_page(1, -1), 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            bool inside = x >= 10 && x < 15 && y >= 20 && y < 23;
            ASSERT_EQ(s.page[0][y * 320 + x], inside ? 9 : 0) << x << "," << y;
        }
        ASSERT_EQ(s.dirty[y], y >= 20 && y < 23 ? 1 : 0) << y;
    }
    EXPECT_EQ(s.text_cells[0][41].character, uint32_t{'Q'});
    EXPECT_EQ(s.lock_count, 0);

    // Copying a page onto itself returns 0. A page number beyond the two pages returns 1 and sets
    // runtime error 1.
    EXPECT_EQ(copy_page(1, 1), 0);
    EXPECT_EQ(copy_page(2, 0), 1);
    EXPECT_EQ(rt_get_error(), 1);
    EXPECT_EQ(copy_page(0, 7), 1);
    s.page[0][20 * 320 + 10] = 5;
    EXPECT_EQ(rt_copy_page(-1, 1), 0) << "negative source: the work page";
    EXPECT_EQ(s.page[1][20 * 320 + 10], 5);
}

// A driver that presents by flipping (OpenGL) takes over the page copy.
namespace flipping {
// Records the flip and poll_events calls in the order they happen.
std::vector<std::string> calls;
int init(const char *, int, int, int, int, int) { return 0; }
void nothing() {}
void flip() { calls.push_back("flip"); }
void poll_events() { calls.push_back("poll"); }
constexpr GfxDriver record{.name = "Flipping", .init = init, .lock = nothing, .unlock = nothing,
                           .flip = flip, .poll_events = poll_events};
// Leaves poll_events unset, so a page copy can only flip.
constexpr GfxDriver without_poll{.name = "FlipOnly", .init = init, .lock = nothing, .unlock = nothing,
                                 .flip = flip};
}  // namespace flipping

// On a driver with a flip function, copy_page flips and then polls instead of copying, and it
// returns VQ_ERR_FAILED both when called directly and through the runtime hook.
TEST_F(Context, PageCopyOnAFlippingDriverFlipsThenPollsAndCopiesNothing) {
    use_driver(&flipping::record);
    flipping::calls.clear();
    EXPECT_EQ(copy_page(0, 0), VQ_ERR_FAILED) << "nothing was copied";
    EXPECT_EQ(rt_copy_page(-1, -1), VQ_ERR_FAILED) << "through the hook too";
    EXPECT_EQ(flipping::calls, (std::vector<std::string>{"flip", "poll", "flip", "poll"}));
    // Leaves graphics mode before the next driver is installed.
    gfx_screen(0, 0, 0, 0, 0);

    use_driver(&flipping::without_poll);
    flipping::calls.clear();
    copy_page(-1, -1);
    EXPECT_EQ(flipping::calls, std::vector<std::string>{"flip"});
}

// With no mode, copy_page returns 1, set_pages returns -1, locking and unlocking have no effect,
// and gfx_color returns 0.
TEST_F(Context, WithoutAModeNothingIsDrawnOrLocked) {
    EXPECT_EQ(gfx_state(), nullptr);
    EXPECT_EQ(copy_page(0, 1), 1);
    EXPECT_EQ(set_pages(0, 0), -1);
    lock_screen();
    unlock_screen();
    EXPECT_EQ(gfx_color(1, 2, 0), 0u);
}

// Row checks exist only where VQ_CHECK_ROWS is defined. There, row 199 and a 10-pixel span from x
// 310 (ending at 320) fit mode 13's 320x200, while row 200, row -1, an 11-pixel span from 310 and
// x -1 abort with the message.
TEST_F(Context, TheCheckingBuildStopsAccessOutsideTheBoundTarget) {
#if !defined(VQ_CHECK_ROWS)
    GTEST_SKIP() << "row checks are compiled into the checking (asan) build";
#else
    ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 0);
    GfxContext *ctx = current_context();
    EXPECT_NE(context_row(ctx, 199), nullptr);
    EXPECT_NE(span_address(ctx, 310, 199, 10), nullptr);
    EXPECT_DEATH(context_row(ctx, 200), "outside the bound target");
    EXPECT_DEATH(context_row(ctx, -1), "outside the bound target");
    EXPECT_DEATH(span_address(ctx, 310, 0, 11), "outside the bound target");
    EXPECT_DEATH(pixel_address(ctx, -1, 0), "outside the bound target");
#endif
}

// A 1-byte target keeps the low byte, and 3- and 4-byte targets keep the whole value. A 2-byte
// target packs RGB 5-6-5 from the top bits of each channel and drops alpha. For 0x12345678: 0x34
// >> 3 = 6, 0x56 >> 2 = 0x15 and 0x78 >> 3 = 0xF, so 6 << 11 | 0x15 << 5 | 0xF = 0x32AF.
TEST(ColourConversion, PixelFormatsKeepOnlyWhatTheTargetHolds) {
    struct Case {
        int bytes_per_pixel;
        uint32_t colour, converted;
    } cases[] = {
        {1, 0x1234, 0x34},           {1, 0xFFFFFFFF, 0xFF},        {2, 0xFF0000, 0xF800},
        {2, 0x00FF00, 0x07E0},       {2, 0x0000FF, 0x001F},        {2, 0x12345678, 0x32AF},
        {4, 0x80123456, 0x80123456}, {3, 0x00ABCDEF, 0x00ABCDEF},
    };
    for (const Case &c : cases) EXPECT_EQ(convert_color(c.bytes_per_pixel, c.colour), c.converted) << c.colour;
    // expand_rgb565 repeats each field's top bits into its low bits and sets alpha to 0xFF. In
    // 0x8410, red is 16, so 16 << 3 | 16 >> 2 = 0x84; green is 32, so 32 << 2 | 32 >> 4 = 0x82.
    EXPECT_EQ(expand_rgb565(0xF800), 0xFFFF0000u);
    EXPECT_EQ(expand_rgb565(0x07E0), 0xFF00FF00u);
    EXPECT_EQ(expand_rgb565(0x8410), 0xFF848284u) << "top bits repeated into the low bits";
}

}  // namespace

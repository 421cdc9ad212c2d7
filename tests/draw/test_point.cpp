/*
 * Checks gfx_point: coordinates rounded half away from zero and clipped at the 640 by 480 screen,
 * and relative points that move the last point even off-screen. It also checks which colour the
 * drawing and erasing forms store, conversion and blending into the target's pixel format, dirty
 * rows only for the page on view, and that nothing happens without a graphics mode. The last test
 * compares each call run through fast_and_general on every screen from every_screen().
 */
#include <cmath>
#include <limits>
#include <string>

#include "draw_fixture.h"
#include "gfx/core/pixel_routines.h"

namespace {

using Points = DrawTest;

// COLOR_ABSENT makes the point ignore its colour argument and take the current foreground, or the
// background when erasing.
constexpr uint32_t ABS_CURRENT = COORD_POINT_ABS | COLOR_ABSENT;

TEST_F(Points, RoundHalfAwayFromZeroAndClipAtTheScreenEdge) {
    struct Case {
        float x, y;
        bool drawn;
        Pixel at;
    };
    const Case cases[] = {
        {639.5f, 0, false, {}},      {639.4f, 0, true, {639, 0}}, {0.4f, -0.4f, true, {0, 0}},
        {-0.5f, 0, false, {}},       {2.5f, 477.5f, true, {3, 478}}, {0, 479.5f, false, {}},
    };
    // 639.5 rounds to 640 and 479.5 to 480, both off the screen, and -0.5 to -1; -0.4 rounds to 0,
    // and 2.5 and 477.5 become 3 and 478.
    for (const Case &c : cases) {
        fill_page(0);
        driver_locks = 0;
        gfx_point(nullptr, c.x, c.y, 7, COORD_POINT_ABS, 0);
        const PixelSet expected = c.drawn ? PixelSet{c.at} : PixelSet{};
        EXPECT_EQ(drawn(), expected) << c.x << "," << c.y;
        EXPECT_EQ(driver_locks, c.drawn ? 1 : 0) << "locks only for a visible point";
    }
}

TEST_F(Points, RelativePointBecomesTheLastPointEvenOffScreen) {
    gfx_point(nullptr, 100, 50, 3, COORD_POINT_ABS, 0);
    gfx_point(nullptr, 10, -5, 4, COORD_POINT_REL, 0);
    EXPECT_EQ(pixel(110, 45), 4u);
    gfx_point(nullptr, 1000, 0, 5, COORD_POINT_REL, 0);  // (1110, 45): not drawn
    EXPECT_EQ(ctx().last_x, 1110.0f);
    EXPECT_EQ(ctx().last_y, 45.0f);
    // From the off-screen (1110, 45) the step (-1000, 5) lands on (110, 50), so three of the four
    // points are drawn.
    gfx_point(nullptr, -1000, 5, 6, COORD_POINT_REL, 0);
    EXPECT_EQ(pixel(110, 50), 6u);
    EXPECT_EQ(drawn().size(), 3u);
}

TEST_F(Points, ColourChoiceOfTheDrawingAndErasingForms) {
    // Foreground 9 and background 2 for the cases that leave the colour out.
    rt_color(9, 2, 0);
    struct Case {
        uint32_t colour, flags;
        int erase;
        uint32_t stored;
    };
    const Case cases[] = {
        {0, ABS_CURRENT, 0, 9},            // foreground
        {0, ABS_CURRENT, 1, 2},            // background
        {5, COORD_POINT_ABS, 1, 5},        // an erasing point with a colour draws it
        {31, COORD_POINT_ABS, 0, 31},      // masked to the byte, not to the depth
        {0x1234, COORD_POINT_ABS, 0, 0x34},
    };
    // Each case draws at x equal to its index, so one row holds all the results.
    int x = 0;
    for (const Case &c : cases) {
        gfx_point(nullptr, static_cast<float>(x), 0, c.colour, c.flags, c.erase);
        EXPECT_EQ(pixel(x, 0), c.stored) << "case " << x;
        ++x;
    }
}

TEST_F(Points, StoresTheTargetsPixelFormat) {
    use_sized(64, 48, 16);
    gfx_point(nullptr, 3, 4, 0xFF0000, COORD_POINT_ABS, 0);
    // Full red lands in the top five bits of the 16-bit pixel, 0xF800.
    EXPECT_EQ(pixel(3, 4), 0xF800u);
    use_sized(64, 48, 32);
    gfx_point(nullptr, 3, 4, 0x80123456, COORD_POINT_ABS, 0);
    EXPECT_EQ(pixel(3, 4), 0x80123456u) << "without alpha primitives the colour is stored";
}

TEST_F(Points, AlphaColoursBlendOverThePixelWhenAlphaPrimitivesAreOn) {
    setenv("VORAV", "null", 1);
    use_sized(64, 48, 32, SF_ALPHA_BLEND);
    set_pixel(1, 1, 0xFF204060);
    set_pixel(2, 1, 0xFF204060);
    gfx_point(nullptr, 1, 1, 0x80A0C0E0, COORD_POINT_ABS, 0);
    gfx_point(nullptr, 2, 1, 0xFFA0C0E0, COORD_POINT_ABS, 0);
    EXPECT_EQ(pixel(1, 1), blend_pixel(0x80A0C0E0, 0xFF204060));
    // Half alpha takes each channel halfway: 0x20 and 0xA0 give 0x60, 0x40 and 0xC0 give 0x80, and
    // 0x60 and 0xE0 give 0xA0.
    EXPECT_EQ(pixel(1, 1) & 0xFFFFFF, 0x6080A0u);
    // At full alpha the colour is stored as given.
    EXPECT_EQ(pixel(2, 1), 0xFFA0C0E0u);
}

TEST_F(Points, DirtyRowsOnlyForTheVisiblePage) {
    use_mode(12, 2);
    gfx_point(nullptr, 5, 7, 1, COORD_POINT_ABS, 0);
    EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{7, 7}}));
    clear_dirty();
    rt_set_pages(1, 0);  // draw on the hidden page
    gfx_point(nullptr, 5, 9, 1, COORD_POINT_ABS, 0);
    // The point still reaches page 1; only the dirty marking is left out.
    EXPECT_EQ(pixel(5, 9, 1), 1u);
    EXPECT_TRUE(dirty_runs().empty());
    ImageBuffer image(1, 8, 8);
    gfx_point(image.data(), 2, 3, 4, COORD_POINT_ABS, 0);
    EXPECT_EQ(image.at(2, 3), 4u);
    // Drawing into an image buffer marks no screen rows either.
    EXPECT_TRUE(dirty_runs().empty());
}

TEST_F(Points, NothingHappensWithoutAGraphicsMode) {
    gfx_screen(0, 0, 0, SF_CLOSE_QUIETLY, 0);  // text mode, console left alone
    ASSERT_EQ(gfx_state(), nullptr);
    gfx_point(nullptr, 1, 1, 1, COORD_POINT_ABS, 0);
    gfx_line(nullptr, 1, 1, 5, 5, 1, 0, 0xFFFF, 0);
    gfx_ellipse(nullptr, 10, 10, 5, 1, 0, 0, float_bits(0x40C90FDC), 1, COORD_POINT_ABS);
    // A temporary string goes in so the test can see that the call frees it even though nothing is
    // drawn.
    StringDescriptor *text = rt_str_alloc_temp(nullptr, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(gfx_draw_text(nullptr, 0, 0, COORD_POINT_ABS, text, 1, nullptr, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(text->data, nullptr) << "the temporary text is released";
}

}  // namespace

TEST_F(Points, FastPathsGiveTheGeneralPathsPixelsDirtyRowsLocksAndLastPoint) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    // The coordinates include small halves and values just under them, values beyond the int32
    // range, 1e30, NaN and both infinities.
    const float coordinates[] = {0,     0.4f,  0.5f,   -0.4f,  -0.5f,  -0.6f,         0.49999997f, 2.5f,
                                 -2.5f, 9.5f,  10.49f, 30.5f,  39.5f,  40.5f,         47.4f,       47.5f,
                                 63.4f, 63.5f, 64,     -1e30f, 1e30f,  nan,           inf,         -inf,
                                 3e9f,  -3e9f, 2147483648.0f,  -2147483648.0f,        16777217.0f, 2147483520.0f};
    const uint32_t modes[] = {COORD_ABS_ABS, COORD_ABS_REL, COORD_REL_ABS, COORD_REL_REL, COORD_POINT_ABS,
                              COORD_POINT_REL};
    for (const FastPathScreen &s : every_screen()) {
        set_up(s);
        // Set after set_up so the colour-less cases have a known foreground and background.
        rt_color(9, 2, 0);
        int mismatches = 0, drawn_cases = 0;
        for (float x : coordinates)
            for (float y : {0.0f, 5.5f, 29.5f, 47.49f, -0.5f, 48.0f, nan, 1e30f})
                for (uint32_t mode : modes)
                    for (int colour_case = 0; colour_case < 3; ++colour_case) {
                        // Case 0 passes the colour; cases 1 and 2 leave it out, and case 2 also
                        // erases, so background 2 is used.
                        const uint32_t flags = mode | (colour_case == 0 ? 0 : COLOR_ABSENT);
                        const auto [fast, general] = fast_and_general(
                            [&] { gfx_point(nullptr, x, y, 0x123456, flags, colour_case == 2); });
                        // A page that is still all 0x5A counts as nothing drawn.
                        if (fast.page != std::vector<uint8_t>(fast.page.size(), 0x5A)) ++drawn_cases;
                        if (fast == general) continue;
                        if (++mismatches <= 5)
                            ADD_FAILURE() << describe(s) << ": (" << x << ", " << y << ") mode " << mode
                                          << " colour case " << colour_case;
                    }
        EXPECT_EQ(mismatches, 0) << describe(s);
        EXPECT_GT(drawn_cases, 0) << describe(s) << ": no case drew anything";
    }
}

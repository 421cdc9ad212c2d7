/*
 * Checks the line and box primitives on the screen and on image buffers. It covers which pixels
 * the stepping picks, how a 16-bit dash pattern is laid from the end where drawing starts, how
 * clipping to the view cuts lines and box outlines without shifting that pattern, how the relative
 * coordinate modes move the last point, and which rows are marked dirty at each pixel size.
 * line_pixels zeroes page 0, draws one line in colour 1 and returns what drawn() reports, so each
 * call sees only its own line; row_pixels and column_pixels build expected sets from inclusive
 * runs. The last test runs each call through fast_and_general on every screen from every_screen()
 * and requires its two results to match.
 */
#include <algorithm>
#include <cmath>

#include "draw_fixture.h"
#include "gfx/core/color.h"
#include "gfx/core/pixel_routines.h"
#include "gfx/draw/box.h"
#include "gfx/draw/line.h"

using namespace vq;

namespace {

using Lines = DrawTest;

// All 16 pattern bits are set, so every pixel of a line is drawn.
constexpr int SOLID = 0xFFFF;

// Clears height * pitch bytes of page 0 before drawing so drawn() reports only this line; the
// colour is fixed at 1 and both ends are absolute.
PixelSet line_pixels(float x1, float y1, float x2, float y2, int style = SOLID) {
    std::memset(gfx_state()->page[0], 0, static_cast<size_t>(gfx_state()->height) * gfx_state()->pitch);
    gfx_line(nullptr, x1, y1, x2, y2, 1, 0, style, COORD_ABS_ABS);
    return DrawTest::drawn();
}

// Each run [a, b] is inclusive: {{0, 3}, {8, 11}} on row 5 gives eight pixels.
PixelSet row_pixels(int y, std::initializer_list<std::pair<int, int>> runs) {
    PixelSet s;
    for (auto [a, b] : runs)
        for (int x = a; x <= b; ++x) s.insert({x, y});
    return s;
}

PixelSet column_pixels(int x, std::initializer_list<std::pair<int, int>> runs) {
    PixelSet s;
    for (auto [a, b] : runs)
        for (int y = a; y <= b; ++y) s.insert({x, y});
    return s;
}

// Bit 0 trades places with bit 15, bit 1 with bit 14 and so on, and bits above 15 are dropped.
// 0x1234 is 0001 0010 0011 0100, which read backwards is 0010 1100 0100 1000, 0x2C48; 0xABCD0001
// gives the same 0x8000 as 0x0001.
TEST(Reverse16, MirrorsTheLowSixteenBits) {
    const std::pair<uint32_t, uint16_t> cases[] = {
        {0x0001, 0x8000}, {0x8000, 0x0001}, {0xF0F0, 0x0F0F}, {0x1234, 0x2C48},
        {0xFFFF, 0xFFFF}, {0xABCD0001, 0x8000},
    };
    for (auto [in, out] : cases) EXPECT_EQ(reverse16(in), out) << std::hex << in;
}

// Reversed ends give the same set of pixels: (0, 0)-(3, 1) steps once in y, between x = 1 and x =
// 2, whichever end it starts from.
TEST_F(Lines, BresenhamPixels) {
    struct Case {
        float x1, y1, x2, y2;
        PixelSet expected;
    };
    const Case cases[] = {
        {10, 10, 10, 10, {{10, 10}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {5, 5, 8, 2, {{5, 5}, {6, 4}, {7, 3}, {8, 2}}},
        {2, 7, 2, 4, column_pixels(2, {{4, 7}})},
        {9, 3, 6, 3, row_pixels(3, {{6, 9}})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(line_pixels(c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
}

// With 0xF0F0 the top bit is the first pixel, then four on and four off, so 20 pixels from x = 0
// give runs 0-3, 8-11 and 16-19, which read the same from either end.
TEST_F(Lines, DashPatternFallsOnTheSamePixelsInBothDirections) {
    const PixelSet row = row_pixels(5, {{0, 3}, {8, 11}, {16, 19}});
    EXPECT_EQ(line_pixels(0, 5, 19, 5, 0xF0F0), row);
    EXPECT_EQ(line_pixels(19, 5, 0, 5, 0xF0F0), row);
    // An asymmetric pattern on an odd length: drawn from the far end the
    // pattern starts there.
    EXPECT_EQ(line_pixels(0, 5, 20, 5, 0xC000), row_pixels(5, {{0, 1}, {16, 17}}));
    // 0xC000 sets only the first two of every 16 pixels; drawn from x = 20 they are 20 and 19,
    // then 16 further on 4 and 3, not the 0, 1, 16 and 17 of the forward line.
    EXPECT_EQ(line_pixels(20, 5, 0, 5, 0xC000), row_pixels(5, {{19, 20}, {3, 4}}));
    EXPECT_EQ(line_pixels(7, 20, 7, 0, 0xC000), column_pixels(7, {{19, 20}, {3, 4}}));
    EXPECT_EQ(line_pixels(7, 0, 7, 20, 0xC000), column_pixels(7, {{0, 1}, {16, 17}}));
    // Slanted: pixel k of the line from its start.
    EXPECT_EQ(line_pixels(0, 0, 9, 3, 0xA000), (PixelSet{{0, 0}, {2, 1}}));
    // 0xA000 is 1010 followed by zeros, so pixels 0 and 2 of the slanted line are drawn, (0, 0)
    // and (2, 1); bit 16 changes nothing.
    EXPECT_EQ(line_pixels(0, 0, 9, 3, 0x10000 | 0xA000), (PixelSet{{0, 0}, {2, 1}}))
        << "only the low 16 bits of the style count";
}

// The line from 150 to 199 inside the view is 50 pixels long. With 0x8000, drawing from the cut
// end 199 marks 199, 183, 167 and 151, each 16 apart, where starting at 150 would have marked 150,
// 166, 182 and 198.
TEST_F(Lines, ClippingCutsAtTheViewAndDrawsFromTheCutEnd) {
    set_view_absolute(100, 100, 199, 149);
    driver_locks = 0;
    // Every x of (10, 10)-(90, 140) is below 100, the view's left edge.
    EXPECT_TRUE(line_pixels(10, 10, 90, 140).empty());
    EXPECT_EQ(driver_locks, 0) << "a line wholly outside the view takes no lock";

    // From inside to far right: cut at x = 199.
    EXPECT_EQ(line_pixels(150, 120, 400, 120), row_pixels(120, {{150, 199}}));
    // The same with a pattern that only sets the first of 16 pixels: drawing
    // starts at the cut end.
    EXPECT_EQ(line_pixels(150, 120, 400, 120, 0x8000),
              (PixelSet{{199, 120}, {183, 120}, {167, 120}, {151, 120}}));
    // A diagonal crossing two edges stays on its line inside the view.
    const PixelSet diagonal = line_pixels(50, 50, 300, 300);
    // (50, 50)-(300, 300) runs along y = x, and the view's rows 100 to 149 bound the part that
    // shows.
    PixelSet expected;
    for (int v = 100; v <= 149; ++v) expected.insert({v, v});
    EXPECT_EQ(diagonal, expected);
}

// A 45-degree line is cut exactly: whatever edges it crosses, in either
// direction and at any distance, it shows exactly its own pixels inside the
// view.
TEST_F(Lines, FortyFiveDegreeLinesShowExactlyTheirPixelsInsideTheView) {
    // The view is 200 by 160 pixels. The first 300 lines have coordinates within 400 of (200, 140)
    // and the last 100 within 20000, so many start and end far outside the view.
    set_view_absolute(100, 60, 299, 219);
    uint32_t seed = 12345;
    // A linear congruential step; the result drops the low 8 bits of the seed and maps the rest
    // into -range..range by remainder.
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(2 * range + 1)) - range;
    };
    for (int i = 0; i < 400; ++i) {
        const int range = i < 300 ? 400 : 20000;
        const int x1 = 200 + next(range), y1 = 140 + next(range);
        const int length = next(range);
        // Odd iterations keep y changing with x, even ones against it, so both diagonals are
        // drawn.
        const int sign = i % 2 ? 1 : -1;
        const int x2 = x1 + length, y2 = y1 + sign * length;
        PixelSet expected;
        const int steps = std::abs(length), dx = length < 0 ? -1 : 1;
        for (int k = 0; k <= steps; ++k) {
            const int x = x1 + k * dx, y = y1 + k * dx * sign;
            if (x >= 100 && x <= 299 && y >= 60 && y <= 219) expected.insert({x, y});
        }
        ASSERT_EQ(line_pixels(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                              static_cast<float>(y2)),
                  expected)
            << "(" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ")";
    }
}

TEST_F(Lines, SceneDiagonalsCoverTheirAntiDiagonalInsideTheScreen) {
    // (700, 1)-(1, 700): x + y = 701 from x = 222 (y = 479) to x = 639 (y = 62).
    const PixelSet got = line_pixels(700, 1, 1, 700);
    PixelSet expected;
    for (int x = 222; x <= 639; ++x) expected.insert({x, 701 - x});
    EXPECT_EQ(got, expected);
    // x + y = 1118 is the screen's last anti-diagonal.
    EXPECT_EQ(line_pixels(1117, 1, 1, 1117), (PixelSet{{639, 479}}));
    // (1118, 1)-(1, 1118) lies on x + y = 1119, one past the screen's last pixel, so nothing is
    // drawn.
    EXPECT_TRUE(line_pixels(1118, 1, 1, 1118).empty());
}

TEST_F(Lines, RelativeCoordinates) {
    gfx_point(nullptr, 100, 100, 0, COORD_POINT_ABS, 0);
    // The relative start adds (10, 0) to the last point (100, 100), giving (110, 100); the
    // relative end adds (5, 5) to that start, giving (115, 105), which becomes the new last point.
    gfx_line(nullptr, 10, 0, 5, 5, 2, 0, SOLID, COORD_REL_REL);
    EXPECT_EQ(drawn(), (PixelSet{{110, 100}, {111, 101}, {112, 102}, {113, 103}, {114, 104},
                                 {115, 105}}));
    EXPECT_EQ(ctx().last_x, 115.0f);
    EXPECT_EQ(ctx().last_y, 105.0f);
    fill_page(0);
    gfx_line(nullptr, 1, 1, 0, 3, 2, 0, SOLID, COORD_REL_ABS);  // (116, 106)-(0, 3)
    EXPECT_TRUE(drawn().count({116, 106}));
    EXPECT_EQ(ctx().last_x, 0.0f);
    fill_page(0);
    gfx_line(nullptr, 20, 30, 0, 2, 2, 0, SOLID, COORD_ABS_REL);  // (20, 30)-(20, 32)
    EXPECT_EQ(drawn(), column_pixels(20, {{30, 32}}));
}

TEST_F(Lines, LinesMarkTheirRowsAndStoreEveryPixelSize) {
    for (int depth : {8, 16, 32}) {
        use_sized(64, 48, depth);
        fill_page(0);
        gfx_line(nullptr, 2, 40, 30, 10, 0x0000FF, 0, SOLID, COORD_ABS_ABS);
        gfx_line(nullptr, 1, 5, 40, 5, 0x0000FF, 0, 0xCCCC, COORD_ABS_ABS);
        const uint32_t c = convert_color(gs().bytes_per_pixel, 0x0000FF);
        ASSERT_NE(c, 0u);
        EXPECT_EQ(pixel(2, 40), c) << depth;
        EXPECT_EQ(pixel(30, 10), c) << depth;
        EXPECT_EQ(pixel(1, 5), c) << depth;
        EXPECT_EQ(pixel(3, 5), 0u) << depth;
        // 31 pixels come from (2, 40)-(30, 10), which spans 31 rows, plus 20 of the 40 on row 5
        // that 0xCCCC, two on and two off, leaves drawn.
        EXPECT_EQ(drawn().size(), 31u + 20u) << depth;
        EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{5, 5}, {10, 40}})) << depth;
    }
}

// ---- Boxes ----------------------------------------------------------------

TEST_F(Lines, FilledBoxIsClippedToTheView) {
    // The box is cut at the screen's edge at 0, leaving 6 by 6 pixels on rows 0 to 5.
    gfx_line(nullptr, -10, -10, 5, 5, 3, 2, SOLID, COORD_ABS_ABS);
    PixelSet expected;
    for (int y = 0; y <= 5; ++y)
        for (int x = 0; x <= 5; ++x) expected.insert({x, y});
    EXPECT_EQ(drawn(), expected);
    EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{0, 5}}));
    // Corners in any order; any box value other than 0 and 2 outlines.
    fill_page(0);
    // A 10 by 5 outline has 2 * 10 + 2 * 3 = 26 pixels.
    gfx_line(nullptr, 9, 4, 0, 0, 3, 7, SOLID, COORD_ABS_ABS);
    EXPECT_EQ(drawn().size(), 26u);
}

TEST_F(Lines, BoxOutlineWritesItsCornersTwice) {
    // Blending shows how often a pixel was written.
    setenv("VORAV", "null", 1);
    use_sized(64, 48, 32, SF_ALPHA_BLEND);
    fill_page(0xFF000000);
    gfx_line(nullptr, 0, 0, 9, 4, 0x80FFFFFF, 1, SOLID, COORD_ABS_ABS);
    const uint32_t once = blend_pixel(0x80FFFFFF, 0xFF000000);
    const uint32_t twice = blend_pixel(0x80FFFFFF, once);
    const PixelSet outline = drawn(0xFF000000);
    EXPECT_EQ(outline.size(), 26u);
    int writes = 0;
    for (const Pixel &p : outline) {
        const bool corner = (p.first == 0 || p.first == 9) && (p.second == 0 || p.second == 4);
        EXPECT_EQ(pixel(p.first, p.second), corner ? twice : once) << p.first << "," << p.second;
        writes += corner ? 2 : 1;
    }
    // Edges of 10, 10, 5 and 5 pixels make 30 writes on 26 pixels, because each of the four
    // corners belongs to two edges.
    EXPECT_EQ(writes, 30);
}

TEST_F(Lines, DashedOutlineRunsOnAcrossEdgesAndClipsWithoutShifting) {
    // Bottom left to right, top left to right, right top to bottom, left
    // top to bottom, one pattern throughout: with 0x8888 every 4th pixel.
    const int style = 0x8888;
    gfx_line(nullptr, 10, 20, 19, 27, 1, 1, style, COORD_ABS_ABS);
    const PixelSet whole = drawn();
    PixelSet expected;
    // Edges of 10, 10, 8 and 8 pixels take k 0-9, 10-19, 20-27 and 28-35; a pixel is set where k
    // is a multiple of 4.
    for (int k = 0; k < 10; ++k)
        if (k % 4 == 0) expected.insert({10 + k, 27});          // bottom, k = 0..9
    for (int k = 10; k < 20; ++k)
        if (k % 4 == 0) expected.insert({10 + k - 10, 20});     // top, k = 10..19
    for (int k = 20; k < 28; ++k)
        if (k % 4 == 0) expected.insert({19, 20 + k - 20});     // right, k = 20..27
    for (int k = 28; k < 36; ++k)
        if (k % 4 == 0) expected.insert({10, 20 + k - 28});     // left, k = 28..35
    EXPECT_EQ(whole, expected);

    // Every clipping view shows exactly the unclipped outline's pixels.
    const int views[][4] = {{12, 0, 639, 479}, {0, 22, 639, 479}, {0, 0, 17, 479},
                            {0, 0, 639, 25},   {13, 21, 16, 26},  {11, 23, 18, 23}};
    // The views cut different edges, some through their middle. Each must show exactly the
    // unclipped pixels it contains, so clipping never restarts or shifts the pattern.
    for (const auto &v : views) {
        fill_page(0);
        set_view_absolute(v[0], v[1], v[2], v[3]);
        gfx_line(nullptr, 10, 20, 19, 27, 1, 1, style, COORD_ABS_ABS);
        PixelSet inside;
        for (const Pixel &p : whole)
            if (p.first >= v[0] && p.first <= v[2] && p.second >= v[1] && p.second <= v[3])
                inside.insert(p);
        EXPECT_EQ(drawn(), inside) << v[0] << "," << v[1] << "-" << v[2] << "," << v[3];
    }
}

TEST_F(Lines, GfxBoxUsesTheBoundContextAndTakesNoLockWhenHidden) {
    set_view_absolute(100, 100, 199, 149);
    current_context();
    driver_locks = 0;
    // gfx_box takes no target and draws on the bound context. (0, 0)-(99, 99) ends one column left
    // of the view and (200, 100)-(300, 149) starts one column right of it, so neither draws nor
    // locks.
    gfx_box(0, 0, 99, 99, 5, 1, SOLID);
    gfx_box(200, 100, 300, 149, 5, 0, SOLID);
    EXPECT_EQ(driver_locks, 0);
    EXPECT_TRUE(drawn().empty());
    gfx_box(90, 140, 110, 160, 5, 0, SOLID);
    // (90, 140)-(110, 160) crosses the view's bottom-left corner, so exactly one lock is taken.
    EXPECT_EQ(driver_locks, 1);
    // Only the top edge (row 140) and the right edge (column 110) lie inside.
    PixelSet expected = row_pixels(140, {{100, 110}});
    for (int y = 140; y <= 149; ++y) expected.insert({110, y});
    EXPECT_EQ(drawn(), expected);
    EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{140, 149}}));
}



// ---- Solid spans ----------------------------------------------------------

// Every length up to past the inline short-span limit, from every start within
// 16 bytes: exactly the span's pixels take the colour at every pixel size.
TEST_F(Lines, SolidSpansWriteExactlyTheirPixelsFromAnyStart) {
    // A width of 128 leaves room for a start up to 15 plus a length of 80; each case checks both
    // the pixel set and the stored converted colour.
    for (int depth : {8, 16, 32}) {
        use_sized(128, 3, depth);
        const uint32_t c = convert_color(gs().bytes_per_pixel, 0x123456);
        for (int x = 0; x < 16; ++x)
            for (int n = 1; n <= 80; ++n) {
                fill_page(0);
                gfx_line(nullptr, static_cast<float>(x), 1, static_cast<float>(x + n - 1), 1, 0x123456, 0,
                         SOLID, COORD_ABS_ABS);
                PixelSet expected;
                for (int i = 0; i < n; ++i) expected.insert({x + i, 1});
                ASSERT_EQ(drawn(), expected) << depth << " bits, x " << x << ", n " << n;
                for (int i = 0; i < n; ++i) ASSERT_EQ(pixel(x + i, 1), c) << depth << " bits, x " << x;
            }
    }
}

// An image buffer at an odd address: its pixels are not aligned to their
// size, and a span must still be written pixel for pixel.
TEST_F(Lines, SolidSpansInAnImageAtAnOddAddress) {
    // The header is placed at offset 1, so the pixels start at offset 33, an odd address; it
    // describes 64 four-byte pixels in one row with a pitch of 256.
    constexpr int W = 64;
    std::vector<uint8_t> raw(1 + 32 + W * 4, 0);
    const uint32_t header[5] = {7, 4, W, 1, W * 4};
    std::memcpy(raw.data() + 1, header, sizeof header);
    uint8_t *pixels = raw.data() + 1 + 32;
    for (int n : {3, 5, 9, 17, 40, 63}) {
        std::fill(pixels, pixels + W * 4, uint8_t{0});
        gfx_line(raw.data() + 1, 1, 0, static_cast<float>(n), 0, 0x11223344, 0, SOLID, COORD_ABS_ABS);
        for (int x = 0; x < W; ++x) {
            uint32_t v;
            // The pixel is read through memcpy because its address is not 4-byte aligned.
            std::memcpy(&v, pixels + 4 * x, 4);
            // The 32-bit colour is stored unchanged on x = 1 to n; every other pixel, x = 0
            // included, stays 0.
            ASSERT_EQ(v, x >= 1 && x <= n ? 0x11223344u : 0u) << "n " << n << ", x " << x;
        }
    }
}

TEST_F(Lines, FastPathsGiveTheGeneralPathsPixelsDirtyRowsLocksAndLastPoint) {
    struct Ends {
        float x1, y1, x2, y2;
    };
    const float nan = std::nanf("");
    // The ends include fractions on either side of rounding, points off each edge, a one-pixel
    // line, NaN, 1e30, -3e9 beyond the int32 range, and ends at 2e8 and above.
    const Ends ends[] = {
        {0, 0, 63, 0},          {63.4f, 7, 0.5f, 7},    {-20, 12.5f, 90, 12.5f}, {5, 29.5f, 50, 29.5f},
        {-5, 4, 8, 4},          {41, 6, 70, 6},         {3, 47.5f, 60, 47.5f},   {12, 3, 12, 40},
        {30, 60, 30, -9},       {0, 0, 63, 47},         {60, 2, 1, 45},          {-30, -20, 90, 70},
        {20.5f, 10.5f, 35.49f, 11.5f}, {9, 30, 45, 4},  {2, 2, 2, 2},            {-2.5f, 6, 2.5f, 6},
        {0, 10, 2e8f, 10},      {1e30f, 8, 5, 8},       {nan, 3, 10, 3},         {10, 3, 10, nan},
        {-3e9f, 20, 30, 20},    {134217720.0f, 5, 0, 5}, {134217728.0f, 5, 0, 5},
    };
    const uint32_t modes[] = {COORD_ABS_ABS, COORD_ABS_REL, COORD_REL_ABS, COORD_REL_REL, COORD_POINT_REL};
    for (const FastPathScreen &s : every_screen()) {
        set_up(s);
        int mismatches = 0, drawn_cases = 0;
        // Every pair of ends runs in every coordinate mode, with three styles, all three box
        // values, and with and without COLOR_ABSENT.
        for (const Ends &e : ends)
            for (uint32_t mode : modes)
                for (int style : {SOLID, 0xF0F0, 0x8001})
                    for (int box : {0, 1, 2})
                        for (uint32_t colour_flag : {0u, COLOR_ABSENT}) {
                            const auto [fast, general] = fast_and_general([&] {
                                gfx_line(nullptr, e.x1, e.y1, e.x2, e.y2, 0xABCDEF, box, style, mode | colour_flag);
                            });
                            // A page that is still all 0x5A counts as nothing drawn; each screen
                            // must have at least one case that drew.
                            if (fast.page != std::vector<uint8_t>(fast.page.size(), 0x5A)) ++drawn_cases;
                            if (fast == general) continue;
                            // Only the first five mismatches per screen are described, but the
                            // count is still checked in full.
                            if (++mismatches <= 5)
                                ADD_FAILURE() << describe(s) << ": (" << e.x1 << ", " << e.y1 << ")-(" << e.x2
                                              << ", " << e.y2 << ") mode " << mode << " style " << style << " box "
                                              << box;
                        }
        EXPECT_EQ(mismatches, 0) << describe(s);
        EXPECT_GT(drawn_cases, 0) << describe(s) << ": no case drew anything";
    }
}

}  // namespace

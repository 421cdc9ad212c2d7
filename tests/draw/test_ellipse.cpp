/*
 * Checks the ellipse drawer by drawing on a cleared Null-driver page and comparing the pixel sets
 * that DrawTest::drawn() reports. The helpers draw a whole figure or an arc in colour 9 at
 * absolute coordinates and reduce the result to extents, row spans or a point mirror. The tests
 * cover outlines, fills, aspect, arcs, pies, arc-point rounding, huge radii, view clipping with
 * dirty rows and locks, and agreement between the fast and general paths.
 */
#include <cmath>
#include <map>

#include "draw_fixture.h"
#include "gfx/core/pixel_routines.h"
#include "gfx/draw/ellipse.h"

using namespace vq;

namespace {

using Ellipses = DrawTest;

// FULL and NEAREST_TWO_PI differ only in the lowest bit. FULL is the end angle passed wherever a
// whole figure is meant; one test shows that NEAREST_TWO_PI draws an arc instead.
const float FULL = float_bits(0x40C90FDC);
const float NEAREST_TWO_PI = float_bits(0x40C90FDB);

PixelSet figure(float x, float y, float radius, float aspect, int fill) {
    DrawTest::fill_page(0);
    gfx_ellipse(nullptr, x, y, radius, 9, aspect, 0, FULL, fill, COORD_POINT_ABS);
    return DrawTest::drawn();
}

PixelSet arc(float x, float y, float radius, float start, float end) {
    DrawTest::fill_page(0);
    gfx_ellipse(nullptr, x, y, radius, 9, 0, start, end, 0, COORD_POINT_ABS);
    return DrawTest::drawn();
}

struct Extent {
    int left, right, top, bottom;
};

Extent extent_of(const PixelSet &s) {
    // Starts at plus and minus 2^30 so the first pixel replaces every bound; an empty set keeps
    // these values.
    Extent e{1 << 30, -(1 << 30), 1 << 30, -(1 << 30)};
    for (auto [x, y] : s) {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
    }
    return e;
}

// try_emplace seeds a row's leftmost and rightmost x with its first pixel, and later pixels widen
// them.
std::map<int, std::pair<int, int>> row_extents(const PixelSet &s) {
    std::map<int, std::pair<int, int>> rows;
    for (auto [x, y] : s) {
        auto [it, fresh] = rows.try_emplace(y, x, x);
        if (!fresh) {
            it->second.first = std::min(it->second.first, x);
            it->second.second = std::max(it->second.second, x);
        }
    }
    return rows;
}

// Reflects each pixel through (cx, cy): with centre (100, 100), (80, 100) maps to (120, 100). A
// set equal to its mirror is therefore point-symmetric.
PixelSet mirrored(const PixelSet &s, int cx, int cy) {
    PixelSet out;
    for (auto [x, y] : s) out.insert({2 * cx - x, 2 * cy - y});
    return out;
}

TEST_F(Ellipses, RadiusTwentyCircleOutline) {
    // Aspect 0 gives a circle spanning 80..120 both ways. It touches the centre row only at its
    // ends, covers 97..103 on its top row, and marks one dirty run of rows 80..120.
    const PixelSet circle = figure(100, 100, 20, 0, 0);
    const Extent e = extent_of(circle);
    EXPECT_EQ((std::array{e.left, e.right, e.top, e.bottom}), (std::array{80, 120, 80, 120}));
    PixelSet centre_row, top_row;
    for (auto [x, y] : circle) {
        if (y == 100) centre_row.insert({x, y});
        if (y == 80) top_row.insert({x, y});
    }
    EXPECT_EQ(centre_row, (PixelSet{{80, 100}, {120, 100}}));
    EXPECT_EQ(extent_of(top_row).left, 97);
    EXPECT_EQ(extent_of(top_row).right, 103);
    EXPECT_EQ(mirrored(circle, 100, 100), circle);
    EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{80, 120}}));
}

TEST_F(Ellipses, FilledFigureFillsEachRowBetweenItsOutline) {
    for (float aspect : {0.0f, 2.0f, 0.5f, 0.75f}) {
        // The filled figure must be exactly the pixels between each row's outermost outline
        // pixels.
        const PixelSet outline = figure(200, 150, 20, aspect, 0);
        const PixelSet filled = figure(200, 150, 20, aspect, 1);
        PixelSet expected;
        for (auto [y, span] : row_extents(outline))
            for (int x = span.first; x <= span.second; ++x) expected.insert({x, y});
        EXPECT_EQ(filled, expected) << aspect;
    }
}

TEST_F(Ellipses, AspectStretchesOneAxis) {
    struct Case {
        float radius, aspect;
        Extent e;
    };
    // Aspect 2 keeps 20 rows each way and halves the columns to 10, and aspect 0.5 does the
    // reverse. An x radius of 0.5 (20 / 40) leaves only columns 99..100 of the centre row, as a
    // radius of 0.5 does.
    const Case cases[] = {
        {20, 2.0f, {90, 110, 80, 120}},
        {20, 0.5f, {80, 120, 90, 110}},
        {0.5f, 0, {99, 100, 100, 100}},  // under one pixel: the centre row only
        {20, 40.0f, {99, 100, 100, 100}},  // x radius 0.5
    };
    for (const Case &c : cases) {
        const Extent e = extent_of(figure(100, 100, c.radius, c.aspect, 0));
        EXPECT_EQ((std::array{e.left, e.right, e.top, e.bottom}),
                  (std::array{c.e.left, c.e.right, c.e.top, c.e.bottom}))
            << c.radius << " aspect " << c.aspect;
    }
    EXPECT_TRUE(figure(100, 100, 0, 0, 0).empty());
    EXPECT_TRUE(figure(100, 100, -3, 0, 1).empty());
}

TEST_F(Ellipses, FilledFigureWritesEveryPixelOnce) {
    setenv("VORAV", "null", 1);
    use_sized(200, 200, 32, SF_ALPHA_BLEND);
    fill_page(0xFF000000);
    // Under alpha blending, a pixel written once shows one blend of the translucent white onto
    // black, while a pixel written twice would differ. The size check stops a near-empty fill from
    // passing.
    gfx_ellipse(nullptr, 100, 100, 30, 0x80FFFFFF, 0.6f, 0, FULL, 1, COORD_POINT_ABS);
    const uint32_t once = blend_pixel(0x80FFFFFF, 0xFF000000);
    const PixelSet filled = drawn(0xFF000000);
    ASSERT_GT(filled.size(), 1000u);
    for (auto [x, y] : filled) ASSERT_EQ(pixel(x, y), once) << x << "," << y;
}

TEST_F(Ellipses, ArcsByAngle) {
    // Screen y grows downward, so angles 0..pi give the half above the centre, with nothing below
    // row 100.
    const PixelSet upper = arc(100, 100, 20, 0, float(M_PI));
    EXPECT_TRUE(upper.count({120, 100}));
    EXPECT_TRUE(upper.count({80, 100}));
    EXPECT_TRUE(upper.count({100, 80}));
    EXPECT_EQ(extent_of(upper).bottom, 100);

    // From 1 round through 2*pi to 0.5: only the wedge 0.5..1 stays empty.
    const PixelSet wrapped = arc(100, 100, 20, 1.0f, 0.5f);
    EXPECT_TRUE(wrapped.count({120, 100}));
    EXPECT_TRUE(wrapped.count({80, 100}));
    EXPECT_TRUE(wrapped.count({100, 120}));
    // (115, 86) lies 15 right of and 14 above the centre, which falls inside the skipped wedge.
    EXPECT_FALSE(wrapped.count({115, 86})) << "angle 0.75";
    // An end angle turns beyond the start is brought within one turn of it.
    const PixelSet far = arc(100, 100, 20, 1.0f, 0.5f + 6 * float(M_PI));
    EXPECT_TRUE(far.count({120, 100}));
    EXPECT_FALSE(far.count({115, 86}));
}

TEST_F(Ellipses, PieEdgesRunFromTheCentreAndLeaveTheLastPointAtTheEnd) {
    // Negative angles add edges from the centre to both arc ends; (109, 95) lies on the first
    // edge. The last point is left at the end-angle point.
    const PixelSet pie = arc(100, 100, 20, -0.5f, -2.5f);
    // cos/sin 0.5 * 20 = 17.55, 9.59; cos/sin 2.5 * 20 = -16.02, 11.97.
    for (Pixel p : {Pixel{100, 100}, Pixel{118, 90}, Pixel{84, 88}, Pixel{109, 95}})
        EXPECT_TRUE(pie.count(p)) << p.first << "," << p.second;
    EXPECT_EQ(ctx().last_x, 84.0f);
    EXPECT_EQ(ctx().last_y, 88.0f);
    const PixelSet plain = arc(100, 100, 20, 0.5f, 2.5f);
    for (const Pixel &p : plain) EXPECT_TRUE(pie.count(p));
    EXPECT_FALSE(plain.count({100, 100}));
}

TEST_F(Ellipses, OnlyTheExactDefaultEndAngleDrawsTheFullFigure) {
    fill_page(0);
    // An end angle one bit below FULL gives an arc even with fill 1, so the centre stays empty
    // while the rim still reaches (120, 100) and row 80.
    gfx_ellipse(nullptr, 100, 100, 20, 9, 0, 0, NEAREST_TWO_PI, 1, COORD_POINT_ABS);
    const PixelSet stepped = drawn();
    EXPECT_FALSE(stepped.count({100, 100})) << "an arc ignores fill";
    EXPECT_TRUE(stepped.count({120, 100}));
    EXPECT_EQ(extent_of(stepped).top, 80);
    EXPECT_TRUE(figure(100, 100, 20, 0, 1).count({100, 100}));
}

TEST_F(Ellipses, ArcPointRoundsHalfAwayFromZero) {
    struct Case {
        float angle, rx, ry;
        int x, y;
    };
    // The offset's y points up: angle 0.5 gives (18, 10), which the pie test finds at (118, 90).
    // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    const Case cases[] = {
        {0, 20, 20, 20, 0},   {float(M_PI), 20, 20, -20, 0}, {0.5f, 20, 20, 18, 10},
        {2.5f, 20, 20, -16, 12}, {0, 2.5f, 1, 3, 0},        {float(M_PI), 2.5f, 1, -3, 0},
    };
    for (const Case &c : cases) {
        const ArcOffset o = arc_point(c.angle, c.rx, c.ry);
        EXPECT_EQ(o.x, c.x) << c.angle;
        EXPECT_EQ(o.y, c.y) << c.angle;
    }
}

// Radii far beyond any view: drawn as far as they show. Mode 13 is
// 320 x 200; the walk covers radii up to its limit, and a larger filled
// figure that covers the view paints all of it.
TEST_F(Ellipses, HugeRadiiDrawWhatShows) {
    use_mode(13);
    // ALL is every pixel of the 320 x 200 page. UNCOUNTED skips the count check, and a none pixel
    // skips the drawn or not-drawn check.
    constexpr int ALL = 320 * 200, UNCOUNTED = -1;
    const Pixel none{-1, -1};
    struct Case {
        const char *what;
        float x, y, radius;
        int fill;
        int pixels;
        Pixel drawn, not_drawn;
    };
    // Huge filled circles over the centre must cover the page, while outlined ones draw nothing
    // there. For the far-left circle, the filled one reaches column 99 but not 101, and the
    // outline sits at column 100.
    const Case cases[] = {
        {"filled 300000 at the centre", 160, 100, 300000, 1, ALL, none, none},
        {"filled at the walk's limit", 160, 100, ELLIPSE_MAX_RADIUS, 1, ALL, none, none},
        {"filled beyond the walk's limit", 160, 100, 3e6f, 1, ALL, none, none},
        {"filled 1e30", 160, 100, 1e30f, 1, ALL, none, none},
        {"outlined 300000 at the centre", 160, 100, 300000, 0, 0, none, none},
        {"outlined 3e6 at the centre", 160, 100, 3e6f, 0, 0, none, none},
        // The right edge of a circle centred far to the left is column 100.
        {"filled 300000, edge in view", -299900, 100, 300000, 1, UNCOUNTED, {99, 100}, {101, 100}},
        {"outlined 300000, edge in view", -299900, 100, 300000, 0, UNCOUNTED, {100, 100}, {99, 100}},
        // A centre beyond the device range cannot place the figure.
        {"centre held at the device limit", 1e30f, 100, 5e29f, 1, 0, none, none},
    };
    for (const Case &c : cases) {
        fill_page(0);
        gfx_ellipse(nullptr, c.x, c.y, c.radius, 9, 0, 0, FULL, c.fill, COORD_POINT_ABS);
        const PixelSet got = drawn();
        if (c.pixels != UNCOUNTED) {
            EXPECT_EQ(static_cast<int>(got.size()), c.pixels) << c.what;
        }
        if (c.drawn != none) {
            EXPECT_TRUE(got.count(c.drawn)) << c.what;
        }
        if (c.not_drawn != none) {
            EXPECT_FALSE(got.count(c.not_drawn)) << c.what;
        }
    }
}

TEST_F(Ellipses, ClippedToTheViewWithDirtyRowsInsideIt) {
    // The circle is centred on the view's top-left corner, so only its lower-right quarter shows,
    // and the dirty rows run from the view top (100) to the rim (120).
    set_view_absolute(100, 100, 199, 149);
    for (int fill : {0, 1}) {
        fill_page(0);
        clear_dirty();
        gfx_ellipse(nullptr, 100, 100, 20, 9, 0, 0, FULL, fill, COORD_POINT_ABS);
        const PixelSet got = drawn();
        EXPECT_FALSE(got.empty());
        for (auto [x, y] : got) EXPECT_TRUE(x >= 100 && x <= 199 && y >= 100 && y <= 149);
        EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{100, 120}})) << fill;
    }
    driver_locks = 0;
    gfx_ellipse(nullptr, 400, 300, 20, 9, 0, 0, FULL, 1, COORD_POINT_ABS);
    gfx_ellipse(nullptr, 400, 300, 20, 9, 0, 1.0f, 2.0f, 0, COORD_POINT_ABS);
    EXPECT_EQ(driver_locks, 0) << "a figure wholly outside the view takes no lock";
    clear_dirty();
    // Radius 40 at row 130 reaches row 170, so this arc's dirty run must stop at the view bottom,
    // 149.
    gfx_ellipse(nullptr, 150, 130, 40, 9, 0, 3.0f, 6.0f, 0, COORD_POINT_ABS);
    const auto runs = dirty_runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GE(runs[0].first, 100);
    EXPECT_EQ(runs[0].second, 149);
}

TEST_F(Ellipses, FastPathsGiveTheGeneralPathsPixelsDirtyRowsLocksAndLastPoint) {
    struct Figure {
        float x, y, radius, aspect;
    };
    // Wholly inside the view, touching its edges, crossing them, of sizes
    // down to a single row or column and beyond the walk's reach, and with
    // centres far off or not a number.
    const Figure figures[] = {
        {30, 20, 8, 1},    {31.5f, 22.5f, 9.4f, 0.5f}, {25, 17, 12, 1.7f}, {20, 15, 0.4f, 1}, {40, 24, 5, 0.01f},
        {16, 20, 5.6f, 30}, {11.5f, 8, 6, 1},          {39, 29, 9.5f, 1},  {5, 5, 20, 1},      {60, 40, 10, 1},
        {28, 17, 14, 1},   {27, 18, 1, 1},           {1e30f, 20, 5, 1},  {20, std::nanf(""), 5, 1},
        {2e8f, 2e8f, 3e8f, 1}, {-134217720.0f, 10, 4, 1}, {30, 20, 2e6f, 1}, {30, 20, 7, 0},
    };
    // For each screen, 18 figures, both fills and three coordinate modes must give the same page,
    // dirty rows, locks and last point on both paths. The first five mismatches are reported, and
    // drawn_cases proves that some case changed the 0x5A page.
    for (const FastPathScreen &s : every_screen()) {
        set_up(s);
        int mismatches = 0, drawn_cases = 0;
        for (const Figure &f : figures)
            for (int fill : {0, 1})
                for (uint32_t mode : {COORD_POINT_ABS, COORD_POINT_REL, COORD_ABS_REL | COLOR_ABSENT}) {
                    const auto [fast, general] = fast_and_general(
                        [&] { gfx_ellipse(nullptr, f.x, f.y, f.radius, 0x3456, f.aspect, 0, FULL, fill, mode); });
                    if (fast.page != std::vector<uint8_t>(fast.page.size(), 0x5A)) ++drawn_cases;
                    if (fast == general) continue;
                    if (++mismatches <= 5)
                        ADD_FAILURE() << describe(s) << ": centre (" << f.x << ", " << f.y << ") radius " << f.radius
                                      << " aspect " << f.aspect << " fill " << fill << " mode " << mode;
                }
        EXPECT_EQ(mismatches, 0) << describe(s);
        EXPECT_GT(drawn_cases, 0) << describe(s) << ": no case drew anything";
    }
}

}  // namespace

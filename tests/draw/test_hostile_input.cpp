// Coordinates, radii and angles that no sensible caller passes: NaN,
// infinities, 1e30. Every primitive must end, stay inside the view and
// leave the rest of the screen alone.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "draw_fixture.h"

namespace {

using HostileInput = DrawTest;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
const float FULL = float_bits(0x40C90FDC);

void ellipse(float x, float y, float r, float aspect, float start, float end, int fill) {
    gfx_ellipse(nullptr, x, y, r, 9, aspect, start, end, fill, COORD_POINT_ABS);
}

void text(float x, float y) {
    gfx_draw_text(nullptr, x, y, COORD_POINT_ABS, rt_str_from_cstr("\xDB\xDB\xDB"), 9, nullptr, 0,
                  nullptr, 0, 0);
}

struct Case {
    std::string what;
    std::function<void()> draw;
};

const Case cases[] = {
    {"point NaN", [] { gfx_point(nullptr, NaN, NaN, 9, COORD_POINT_ABS, 0); }},
    {"point inf", [] { gfx_point(nullptr, INF, -INF, 9, COORD_POINT_ABS, 0); }},
    {"point 1e30 relative", [] { gfx_point(nullptr, 1e30f, 1e30f, 9, COORD_POINT_REL, 0); }},
    {"line NaN", [] { gfx_line(nullptr, NaN, 120, 150, NaN, 9, 0, 0xFFFF, 0); }},
    {"line 1e30 across", [] { gfx_line(nullptr, -1e30f, 120, 1e30f, 120, 9, 0, 0xFFFF, 0); }},
    {"line inf slanted", [] { gfx_line(nullptr, -INF, -INF, INF, INF, 9, 0, 0x5555, 0); }},
    {"line steep huge", [] { gfx_line(nullptr, 150, -1e30f, 151, 1e30f, 9, 0, 0xFFFF, 0); }},
    {"line grazing corner", [] { gfx_line(nullptr, 90, 101, 101, 90, 9, 0, 0xFFFF, 0); }},
    {"box huge filled", [] { gfx_line(nullptr, -1e30f, -1e30f, 1e30f, 1e30f, 9, 2, 0xFFFF, 0); }},
    {"box huge dashed", [] { gfx_line(nullptr, -1e30f, 110, 1e30f, 1e30f, 9, 1, 0x0F0F, 0); }},
    {"box NaN", [] { gfx_line(nullptr, NaN, NaN, 150, 120, 9, 1, 0xFFFF, 0); }},
    {"ellipse radius 1e30", [] { ellipse(150, 125, 1e30f, 0, 0, FULL, 1); }},
    {"ellipse radius inf", [] { ellipse(150, 125, INF, 0, 0, FULL, 0); }},
    {"ellipse radius NaN", [] { ellipse(150, 125, NaN, 0, 0, FULL, 1); }},
    {"ellipse aspect NaN", [] { ellipse(150, 125, 20, NaN, 0, FULL, 1); }},
    {"ellipse aspect inf", [] { ellipse(150, 125, 20, INF, 0, FULL, 1); }},
    {"ellipse aspect tiny", [] { ellipse(150, 125, 20, 1e-30f, 0, FULL, 1); }},
    {"ellipse aspect negative", [] { ellipse(150, 125, 20, -1, 0, FULL, 1); }},
    {"ellipse centre 1e30", [] { ellipse(1e30f, -1e30f, 20, 0, 0, FULL, 1); }},
    {"ellipse centre NaN", [] { ellipse(NaN, NaN, 20, 0, 0, FULL, 0); }},
    {"arc radius 1e30", [] { ellipse(150, 125, 1e30f, 0, 0, 1, 0); }},
    {"arc angle NaN", [] { ellipse(150, 125, 20, 0, NaN, 1, 0); }},
    {"arc angle inf", [] { ellipse(150, 125, 20, 0, 0, INF, 0); }},
    {"pie angle -inf", [] { ellipse(150, 125, 20, 0, -INF, -1, 0); }},
    {"arc angles 1e30 apart", [] { ellipse(150, 125, 20, 0, 1e30f, 0, 0); }},
    {"arc end 1e30", [] { ellipse(150, 125, 20, 0, 0, 1e30f, 0); }},
    {"arc step below the angle's precision", [] { ellipse(150, 125, 20, 0, 1e7f, 1e7f + 1, 0); }},
    {"arc aspect tiny", [] { ellipse(150, 125, 20, 1e-30f, 0, 3, 0); }},
    {"arc aspect huge", [] { ellipse(150, 125, 20, 1e30f, 0, 3, 0); }},
    {"text NaN", [] { text(NaN, NaN); }},
    {"text 1e30", [] { text(1e30f, 120); }},
    {"text -1e30", [] { text(-1e30f, 120); }},
    {"text far up", [] { text(150, -1e30f); }},
};

TEST_F(HostileInput, EndsAndWritesNothingOutsideTheView) {
    set_view_absolute(100, 100, 199, 149);
    for (const Case &c : cases) {
        fill_page(0);
        clear_dirty();
        c.draw();
        for (auto [x, y] : drawn())
            ASSERT_TRUE(x >= 100 && x <= 199 && y >= 100 && y <= 149) << c.what << " wrote " << x << "," << y;
        for (auto [first, last] : dirty_runs())
            EXPECT_TRUE(first >= 100 && last <= 149) << c.what;
        EXPECT_EQ(gs().lock_count, 0) << c.what;
    }
}

TEST_F(HostileInput, HugeButFiniteFiguresAreStillDrawnWhereTheyShow) {
    set_view_absolute(100, 100, 199, 149);
    // The lines above reach the view through their clipped middle.
    gfx_line(nullptr, -1e30f, 120, 1e30f, 120, 9, 0, 0xFFFF, 0);
    PixelSet row;
    for (int x = 100; x <= 199; ++x) row.insert({x, 120});
    EXPECT_EQ(drawn(), row);

    fill_page(0);
    gfx_line(nullptr, -1e9f, -1e9f, 1e9f, 1e9f, 9, 0, 0xFFFF, 0);
    PixelSet diagonal;
    for (int v = 100; v <= 149; ++v) diagonal.insert({v, v});
    EXPECT_EQ(drawn(), diagonal);

    // A filled disc of radius 100000 around the view covers all of it.
    fill_page(0);
    ellipse(150, 125, 1e5f, 0, 0, FULL, 1);
    EXPECT_EQ(drawn().size(), 100u * 50u);

    // An arc of radius 200000 passing through the view crosses it.
    fill_page(0);
    ellipse(150 - 2e5f, 125, 2e5f, 0, 0, 0.001f, 0);
    EXPECT_TRUE(drawn().count({150, 125}));
}

}  // namespace

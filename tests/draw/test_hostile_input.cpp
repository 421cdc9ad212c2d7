// Coordinates, radii and angles that no sensible caller passes: NaN,
// infinities, 1e30. Every primitive must end, stay inside the view and
// leave the rest of the screen alone.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "draw_fixture.h"

namespace {

using HostileInput = DrawTest;

// Quiet NaN and positive infinity; the cases negate INF where they need minus infinity.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();
// Built from a fixed bit pattern and passed as the end angle, after a start of 0, wherever a case
// wants a whole ellipse or disc.
const float FULL = float_bits(0x40C90FDC);

// Draws on the screen in colour 9 with absolute coordinates. Unlike gfx_ellipse, which takes the
// colour between the radius and the aspect, it takes no colour at all.
void ellipse(float x, float y, float r, float aspect, float start, float end, int fill) {
    gfx_ellipse(nullptr, x, y, r, 9, aspect, start, end, fill, COORD_POINT_ABS);
}

// Draws one fixed string in colour 9 on the screen, so only the position varies between the text
// cases.
void text(float x, float y) {
    gfx_draw_text(nullptr, x, y, COORD_POINT_ABS, rt_str_from_cstr("\xDB\xDB\xDB"), 9, nullptr, 0,
                  nullptr, 0, 0);
}

struct Case {
    std::string what;
    std::function<void()> draw;
};

// In the gfx_line cases the seventh argument picks a line (0), an outline (1) or a filled box (2).
// The grazing line keeps x + y = 191 throughout, below the 200 of the view's corner (100, 100), so
// none of its pixels lies inside the view. At 1e7 adjacent floats are 1 apart, so any angle step
// under 0.5 added to that start gives the start back.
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

// Each case starts from a cleared page with no dirty rows, so anything found belongs to that case.
// Besides the three checks, a primitive that never returns hangs the test.
TEST_F(HostileInput, EndsAndWritesNothingOutsideTheView) {
    set_view_absolute(100, 100, 199, 149);
    for (const Case &c : cases) {
        fill_page(0);
        clear_dirty();
        c.draw();
        // ASSERT ends the whole test at the first stray pixel instead of logging each one.
        for (auto [x, y] : drawn())
            ASSERT_TRUE(x >= 100 && x <= 199 && y >= 100 && y <= 149) << c.what << " wrote " << x << "," << y;
        for (auto [first, last] : dirty_runs())
            EXPECT_TRUE(first >= 100 && last <= 149) << c.what;
        // A nonzero count means the case took a lock and returned without releasing it.
        EXPECT_EQ(gs().lock_count, 0) << c.what;
    }
}

// New-form headers that contradict themselves, over a block that holds 16
// rows of 64 bytes. Each is refused with error 1 before anything is drawn;
// the release build once took their pitch or pixel size on trust and wrote
// past the block.
TEST_F(HostileInput, SelfContradictingImageHeadersAreRefused) {
    // Worked contradictions: 0x40000010 four-byte pixels need 0x100000040 bytes, which in 32 bits
    // is 0x40 = 64, the stated pitch. Sixteen four-byte pixels need 64 bytes, one more than 63.
    // Eight eight-byte pixels fill exactly 64, leaving the pixel size alone at fault.
    struct Header {
        const char *what;
        uint32_t bytes_per_pixel, width, height, pitch;
    } headers[] = {
        {"pitch 0", 1, 16, 16, 0},
        {"pitch 2^31", 1, 16, 16, 0x80000000u},
        {"pitch 2^32 - 1", 4, 16, 16, 0xFFFFFFFFu},
        {"pitch below the width", 4, 16, 16, 63},
        {"width times pixel size wraps to the pitch", 4, 0x40000010u, 16, 64},
        {"pixel size 0", 0, 16, 16, 64},
        {"pixel size 3", 3, 16, 16, 64},
        {"pixel size 8", 8, 8, 16, 64},
        {"pixel size 2^32 - 1", 0xFFFFFFFFu, 16, 16, 64},
        {"height beyond int32", 1, 16, 0x80000000u, 64},
    };
    for (const Header &c : headers) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> block(32 + 16 * 64, 0);
        const uint32_t header[5] = {7, c.bytes_per_pixel, c.width, c.height, c.pitch};
        std::memcpy(block.data(), header, sizeof header);
        // Taken before any draw, so the comparison below covers header and pixel bytes alike.
        const std::vector<uint8_t> before = block;
        void *image = block.data();
        const std::function<void()> draws[] = {
            [&] { gfx_point(image, 3, 3, 9, COORD_POINT_ABS, 0); },
            [&] { gfx_line(image, 0, 0, 1e6f, 1e6f, 9, 0, 0xFFFF, 0); },
            [&] { gfx_line(image, 0, 0, 1e6f, 1e6f, 9, 2, 0xFFFF, 0); },
            [&] { gfx_ellipse(image, 8, 8, 100, 9, 0, 0, FULL, 1, COORD_POINT_ABS); },
            [&] {
                EXPECT_EQ(gfx_draw_text(image, 0, 0, COORD_POINT_ABS, rt_str_from_cstr("\xDB\xDB"), 9,
                                        nullptr, 0, nullptr, 0, 0),
                          VQ_ERR_FAILED);
            },
        };
        for (const auto &draw : draws) {
            // Cleared before each call so the check after it sees only this call's error.
            rt_set_error(VQ_OK);
            draw();
            EXPECT_EQ(rt_get_error(), VQ_ERR_FAILED);
        }
        EXPECT_EQ(block, before) << "nothing drawn";
        EXPECT_EQ(gs().lock_count, 0);
    }
    EXPECT_TRUE(drawn().empty()) << "nor on the screen";
    // Back on the screen the screen's view is whole again.
    gfx_point(nullptr, 639, 479, 9, COORD_POINT_ABS, 0);
    // (639, 479) is the screen's last pixel, so it shows only when the clip spans the whole screen
    // again.
    EXPECT_EQ(pixel(639, 479), 9u);
}

// A refused header is read again on the next call: the caller may mend it.
TEST_F(HostileInput, AMendedImageHeaderIsBoundOnTheNextCall) {
    ImageBuffer image(1, 8, 4);
    const uint32_t bad_pitch = 3;
    // Overwrites the pitch word, 16 bytes into the header, with 3, fewer bytes than the 8 one-byte
    // pixels of a row.
    std::memcpy(image.bytes.data() + 16, &bad_pitch, 4);
    gfx_point(image.data(), 2, 1, 9, COORD_POINT_ABS, 0);
    EXPECT_EQ(rt_get_error(), VQ_ERR_FAILED);
    EXPECT_EQ(image.at(2, 1), 0u);
    // The same address with the pitch mended to 8 is accepted, so no refusal is remembered for it.
    const uint32_t pitch = 8;
    std::memcpy(image.bytes.data() + 16, &pitch, 4);
    rt_set_error(VQ_OK);
    gfx_point(image.data(), 2, 1, 9, COORD_POINT_ABS, 0);
    EXPECT_EQ(rt_get_error(), VQ_OK);
    EXPECT_EQ(image.at(2, 1), 9u);
}

// The bound image is known by its address, but a header rewritten in place
// (or the memory reused for another image) is what counts.
TEST_F(HostileInput, AHeaderRewrittenInPlaceIsBoundAfresh) {
    ImageBuffer image(1, 8, 4);
    gfx_point(image.data(), 7, 3, 9, COORD_POINT_ABS, 0);
    EXPECT_EQ(image.at(7, 3), 9u);
    const uint32_t smaller[4] = {1, 2, 2, 2};  // 2 x 2 pixels, pitch 2
    std::memcpy(image.bytes.data() + 4, smaller, sizeof smaller);
    // A filled box in colour 5, clipped to the new 2 by 2 image with pitch 2, covers pixel bytes 0
    // to 3. Clipped to the old 8 by 4 binding it would cover all 32 and overwrite byte 3 * 8 + 7 =
    // 31, which holds the first point.
    gfx_line(image.data(), 0, 0, 100, 100, 5, 2, 0xFFFF, 0);
    for (size_t i = 0; i < image.bytes.size() - 32; ++i) {
        const uint8_t expected = i < 4 ? 5 : i == 3 * 8 + 7 ? 9 : 0;
        EXPECT_EQ(image.bytes[32 + i], expected) << "byte " << i;
    }
}

TEST_F(HostileInput, HugeButFiniteFiguresAreStillDrawnWhereTheyShow) {
    set_view_absolute(100, 100, 199, 149);
    // The lines above reach the view through their clipped middle.
    gfx_line(nullptr, -1e30f, 120, 1e30f, 120, 9, 0, 0xFFFF, 0);
    // A horizontal line at row 120 shows exactly the view's width, x 100 to 199.
    PixelSet row;
    for (int x = 100; x <= 199; ++x) row.insert({x, 120});
    EXPECT_EQ(drawn(), row);

    fill_page(0);
    // Along y = x the view's rows 100 to 149 limit the visible part to (100, 100) through (149,
    // 149).
    gfx_line(nullptr, -1e9f, -1e9f, 1e9f, 1e9f, 9, 0, 0xFFFF, 0);
    PixelSet diagonal;
    for (int v = 100; v <= 149; ++v) diagonal.insert({v, v});
    EXPECT_EQ(drawn(), diagonal);

    // A filled disc of radius 100000 around the view covers all of it.
    fill_page(0);
    ellipse(150, 125, 1e5f, 0, 0, FULL, 1);
    // The view holds 100 * 50 = 5000 pixels; the disc must fill each of them and none beyond.
    EXPECT_EQ(drawn().size(), 100u * 50u);

    // An arc of radius 200000 passing through the view crosses it.
    fill_page(0);
    // The centre lies 200000 to the left of (150, 125), so the arc's start at angle 0 falls on
    // that pixel.
    ellipse(150 - 2e5f, 125, 2e5f, 0, 0, 0.001f, 0);
    EXPECT_TRUE(drawn().count({150, 125}));
}

}  // namespace

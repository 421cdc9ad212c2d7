/*
 * Tests of drawing text: the built-in bitmap font is checked against a pixel-by-pixel model of its
 * glyph bits, along with clipping to the screen and to a view, dirty rows, colour and pen
 * position, and errors. Caller-supplied fonts are drawn through a plain function, record, that
 * logs each glyph it is handed into the global calls vector. The test then compares that vector
 * with the expected glyph pieces. Pages, views and paths come from the DrawTest fixture helpers.
 */
#include <string>

#include "draw_fixture.h"

namespace {

using Text = DrawTest;

// The pixels a string's set glyph bits cover at (x, y), one pixel at a time
// from the font, cut to the rectangle [left, right) x [top, bottom).
PixelSet glyph_model(const FontInfo &font, int x, int y, const std::string &s, int left, int top,
                     int right, int bottom) {
    PixelSet out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Glyphs are font.height bytes each, one byte per row, indexed by the unsigned byte value
        // so that characters above 127 never give a negative offset.
        const uint8_t *glyph = font.data + static_cast<uint8_t>(s[i]) * font.height;
        for (int r = 0; r < font.height; ++r)
            for (int c = 0; c < 8; ++c) {
                // Each character takes 8 columns and bit c of a row byte is column c, low bit
                // leftmost; in "Ag" at (0, 0) the g covers columns 8..15.
                const int px = x + static_cast<int>(i) * 8 + c, py = y + r;
                if (((glyph[r] >> c) & 1) && px >= left && px < right && py >= top && py < bottom)
                    out.insert({px, py});
            }
    }
    return out;
}

PixelSet on_screen(int x, int y, const std::string &s) {
    const GfxState &g = *gfx_state();
    // The clip is the whole screen, [0, width) x [0, height).
    return glyph_model(*g.font, x, y, s, 0, 0, g.width, g.height);
}

int draw(float x, float y, const std::string &s, uint32_t colour = 14,
         uint32_t flags = COORD_POINT_ABS) {
    // A null font and null combining routine select the built-in font; the return value is
    // gfx_draw_text's status.
    return gfx_draw_text(nullptr, x, y, flags, rt_str_from_literal(s.data(), int32_t(s.size())),
                         colour, nullptr, 0, nullptr, 0, 0);
}

TEST_F(Text, GlyphBitsOverAnUntouchedBackground) {
    ASSERT_EQ(gs().font->height, 16);
    fill_page(4);
    EXPECT_EQ(draw(0, 0, "Ag"), 0);
    EXPECT_EQ(drawn(4), on_screen(0, 0, "Ag"));
    for (const Pixel &p : drawn(4)) {
        EXPECT_EQ(pixel(p.first, p.second), 14u);
        // Two 8-column glyphs of 16 rows stay inside columns and rows 0..15.
        EXPECT_TRUE(p.first < 16 && p.second < 16);
    }
    // Dirty rows come as inclusive first/last pairs, here the 16 glyph rows.
    EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{0, 15}}));
}

// A text drawn again over itself, as a program redrawing a caption on every
// frame does, changes no pixel and leaves no row to be shown again, on the
// fast and the general path; one that changes a pixel marks its rows.
TEST_F(Text, DrawnAgainOverItselfMarksNoRow) {
    constexpr uint32_t FIRST = 0x9ABCDE, SECOND = 0x123456;  // differ in every depth
    for (const FastPathScreen &s : every_screen()) {
        if (s.view != 0) continue;
        set_up(s);
        const int height = gs().font->height;
        fill_page(0);
        draw(4, 10, "Hallo", FIRST);
        // The first pass takes the fast path, the second sets CF_GENERAL_PATHS; clearing it after
        // each draw keeps the later draws on the fast path.
        for (uint32_t general : {0u, uint32_t{CF_GENERAL_PATHS}}) {
            clear_dirty();
            ctx().flags |= general;
            draw(4, 10, "Hallo", FIRST);
            ctx().flags &= ~CF_GENERAL_PATHS;
            EXPECT_TRUE(dirty_runs().empty()) << describe(s) << (general ? ", general path" : "");
        }
        // A new colour changes pixels in every glyph row, so rows 10 through 10 + height - 1 are
        // marked.
        draw(4, 10, "Hallo", SECOND);
        EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{10, 10 + height - 1}})) << describe(s);
        clear_dirty();
        draw(4, 10, "Hall_", SECOND);  // the underscore adds pixels to the o
        EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{10, 10 + height - 1}})) << describe(s);
    }
}

TEST_F(Text, ClippedAtTheScreenEdges) {
    struct Case {
        float x, y;
        const char *s;
    };
    const Case cases[] = {
        {-5, 0, "AB"},   // the last 3 columns of A, then B
        {-8, 0, "AB"},   // A skipped whole
        {-13, 40, "AWB"},
        {10, -3, "MW"},  // glyph rows 3..15 in rows 0..12
        {620, 470, "XYZW"},
        {-16, 10, "AB"},  // nothing left
    };
    for (const Case &c : cases) {
        fill_page(0);
        clear_dirty();
        draw(c.x, c.y, c.s);
        // The model receives truncated integer positions; every case here is whole.
        EXPECT_EQ(drawn(), on_screen(int(c.x), int(c.y), c.s)) << c.x << "," << c.y << " " << c.s;
    }
    // The -3 case marks rows 0..12, the bottom case rows 470..479.
    fill_page(0);
    clear_dirty();
    draw(10, -3, "MW");
    EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{0, 12}}));
    clear_dirty();
    draw(620, 470, "XYZW");
    EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{470, 479}}));
}

TEST_F(Text, ClippedToARelativeView) {
    set_view(100, 100, 199, 149, 0, 0, COLOR_ABSENT | COLOR2_ABSENT);
    draw(85, -4, "Hello, clipped world");  // view-relative: screen (185, 96)
    // The view covers columns 100..199 and rows 100..149 inclusive, so the model clips to the
    // half-open [100, 200) x [100, 150).
    EXPECT_EQ(drawn(), glyph_model(*gs().font, 185, 96, "Hello, clipped world", 100, 100, 200, 150));
    fill_page(0);
    driver_locks = 0;
    // In screen terms this text ends at column -37, left of the view.
    draw(-200, 0, "far left");
    // Screen row 150 is one past the view's last row.
    draw(0, 50, "below");
    EXPECT_EQ(driver_locks, 0) << "invisible text takes no lock";
    EXPECT_TRUE(drawn().empty());
}

TEST_F(Text, FullBlockAndSpaceInTheEightByEightFont) {
    use_sized(64, 48, 8);
    ASSERT_EQ(gs().font->height, 8);
    draw(8, 8, "\xDB \xDB");
    PixelSet expected;
    for (int y = 8; y < 16; ++y)
        for (int x = 8; x < 32; ++x)
            if (x < 16 || x >= 24) expected.insert({x, y});
    // The space leaves columns 16..23 empty between two full blocks.
    EXPECT_EQ(drawn(), expected);
}

TEST_F(Text, ColourAndPosition) {
    rt_color(5, 0, 2);
    // With COLOR_ABSENT the colour argument 0 is ignored and the foreground set by rt_color is
    // used.
    draw(0, 0, "\xDB", 0, COORD_POINT_ABS | COLOR_ABSENT);
    EXPECT_EQ(pixel(0, 0), 5u) << "the current foreground";
    gfx_point(nullptr, 100, 50, 0, COORD_POINT_ABS, 0);
    // Relative coordinates add to the last point (100, 50), giving (108, 52), which also becomes
    // the new last point.
    draw(8, 2, "\xDB", 3, COORD_POINT_REL);
    EXPECT_EQ(pixel(108, 52), 3u);
    EXPECT_EQ(ctx().last_x, 108.0f);
    EXPECT_EQ(ctx().last_y, 52.0f);
}

TEST_F(Text, ErrorsAndReleaseOfTheText) {
    rt_set_error(3);
    // An empty string succeeds and clears the earlier error 3.
    EXPECT_EQ(draw(0, 0, ""), 0);
    EXPECT_EQ(rt_get_error(), 0);
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(gfx_draw_text(nullptr, 0, 0, COORD_POINT_ABS, nullptr, 1, nullptr, 0, nullptr, 0, 0),
              VQ_ERR_FAILED);
    EXPECT_EQ(rt_get_error(), VQ_ERR_FAILED);

    StringDescriptor *temp = rt_str_alloc_temp(nullptr, 2);
    ASSERT_NE(temp, nullptr);
    std::memcpy(temp->data, "\xDB\xDB", 2);
    // The sixth argument, 1, is the colour, so pixel (15, 0) of the second block reads 1.
    EXPECT_EQ(gfx_draw_text(nullptr, 0, 0, COORD_POINT_ABS, temp, 1, nullptr, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(temp->data, nullptr) << "released after drawing";
    EXPECT_EQ(pixel(15, 0), 1u);
}

// ---- Caller-supplied fonts ------------------------------------------------

struct Call {
    // Relative to font_glyph_origin, so A's first byte is 0.
    long source_offset;  // from the font's first glyph row
    int x, y;            // destination in the target
    int width, height, source_pitch, destination_pitch;
    uint32_t colour;
    int param1, param2;
    // Defaulted equality lets EXPECT_EQ compare whole vectors of calls.
    bool operator==(const Call &) const = default;
};

// Global because the combining routine is a plain function pointer with no user data; draw_with
// clears it before each draw.
std::vector<Call> calls;
const uint8_t *font_glyph_origin = nullptr;

void record(const uint8_t *source, uint8_t *destination, int width, int height, int source_pitch,
            int destination_pitch, uint32_t colour, int param1, int param2) {
    const GfxState &g = *gfx_state();
    const long offset = destination - g.page[0];
    // On this one-byte-per-pixel page, the byte offset within a row is the x position.
    calls.push_back({static_cast<long>(source - font_glyph_origin), static_cast<int>(offset % g.pitch),
                     static_cast<int>(offset / g.pitch), width, height, source_pitch,
                     destination_pitch, colour, param1, param2});
}

// Characters 'A'..'C' of widths 3, 2 and 4 over 4 glyph rows, 1 byte per
// pixel, pitch 16.
struct FontImage : ImageBuffer {
    FontImage() : ImageBuffer(1, 16, 5) {
        const uint8_t description[] = {0, 'C', 'A', 3, 2, 4};  // first/last swapped on purpose
        std::memcpy(row(0), description, sizeof description);
        // Glyphs sit side by side from row 1, so B starts 3 bytes in and C 5 bytes in (3 + 2).
        font_glyph_origin = row(1);
    }
};

int draw_with(FontImage &font, float x, float y, const char *s, uint32_t colour = 7,
              int mode = 0, uint32_t flags = COORD_POINT_ABS) {
    calls.clear();
    // 11 and 22 travel through as param1 and param2 and come back unchanged in every call.
    return gfx_draw_text(nullptr, x, y, flags, rt_str_from_cstr(s), colour, font.data(), mode, record,
                         11, 22);
}

TEST_F(Text, CallerFontHandsEachVisibleGlyphToTheCombiningRoutine) {
    FontImage font;
    EXPECT_EQ(draw_with(font, 10, 20, "ABXC"), 0);
    // X has no glyph: it advances by the number of glyph rows drawn (4).
    const std::vector<Call> expected = {
        {0, 10, 20, 3, 4, 16, 640, 7, 11, 22},
        {3, 13, 20, 2, 4, 16, 640, 7, 11, 22},
        {5, 19, 20, 4, 4, 16, 640, 7, 11, 22},
    };
    // A is at 10 with width 3, B is at 13 with width 2, X adds 4, so C is at 13 + 2 + 4 = 19.
    EXPECT_EQ(calls, expected);
    // Only the 4 glyph rows 20..23 are marked.
    EXPECT_EQ(dirty_runs(), (std::vector<std::pair<int, int>>{{20, 23}}));

    // Cut on the left and above: source moved right and down.
    EXPECT_EQ(draw_with(font, -2, -1, "AB"), 0);
    // Cutting one row moves the source one pitch of 16 down; A loses 2 columns, leaving width 1,
    // and B starts at x = -2 + 3 = 1.
    const std::vector<Call> cut = {
        {16 + 2, 0, 0, 1, 3, 16, 640, 7, 11, 22},
        {16 + 3, 1, 0, 2, 3, 16, 640, 7, 11, 22},
    };
    EXPECT_EQ(calls, cut);
    // Cut on the right; mode 6 passes the colour as given.
    EXPECT_EQ(draw_with(font, 638, 476, "CA", 0x123456, 6, COORD_POINT_ABS | COLOR_ABSENT), 0);
    // C at 638 keeps 2 of its 4 columns; A would start at 642, off screen, and makes no call.
    const std::vector<Call> right = {{5, 638, 476, 2, 4, 16, 640, 0x123456, 11, 22}};
    EXPECT_EQ(calls, right);
    EXPECT_EQ(draw_with(font, 0, 480, "A"), 0);
    // Row 480 is past the last screen row, so no glyph is handed over.
    EXPECT_TRUE(calls.empty());
}

TEST_F(Text, UnusableCallerFontsFailWithoutDrawing) {
    struct Case {
        const char *what;
        void (*spoil)(FontImage &);
    };
    const Case cases[] = {
        {"pixel size differs", [](FontImage &f) { f.bytes[4] = 2; }},
        {"pitch of 3", [](FontImage &f) { f.bytes[16] = 3; }},
        {"pitch of 2^31", [](FontImage &f) { f.bytes[19] = 0x80; }},
        {"pixel size 3", [](FontImage &f) { f.bytes[4] = 3; }},
        {"no glyph rows", [](FontImage &f) { f.bytes[12] = 1; }},
        {"description byte 0 set", [](FontImage &f) { f.row(0)[0] = 1; }},
        {"widths beyond the pitch", [](FontImage &f) { f.row(0)[5] = 12; }},
        {"widths beyond the row", [](FontImage &f) { f.row(0)[1] = 0; }},  // 66 width bytes
    };
    // Each case spoils one byte of a fresh image; each must fail, set the error and call nothing.
    for (const Case &c : cases) {
        FontImage font;
        c.spoil(font);
        rt_set_error(0);
        EXPECT_EQ(draw_with(font, 10, 20, "ABC"), VQ_ERR_FAILED) << c.what;
        EXPECT_EQ(rt_get_error(), VQ_ERR_FAILED) << c.what;
        EXPECT_TRUE(calls.empty()) << c.what;
    }
    FontImage font;
    // A valid font without a combining routine still fails.
    EXPECT_EQ(gfx_draw_text(nullptr, 0, 0, COORD_POINT_ABS, rt_str_from_cstr("A"), 1, font.data(), 0,
                            nullptr, 0, 0),
              VQ_ERR_FAILED)
        << "no combining routine";
}

TEST_F(Text, WholeGlyphRowsGiveThePixelByPixelResult) {
    // Every byte value as a character, placed wholly inside, across each
    // edge of the screen or view, and in the erasing colour forms.
    std::string all(256, ' ');
    // All 256 byte values are used, drawn 8 at a time, giving 32 groups per place.
    for (int c = 0; c < 256; ++c) all[c] = static_cast<char>(c);
    const struct {
        float x, y;
    } places[] = {{0, 0}, {3, 9}, {-5, 20}, {-4, -3}, {30, 44}, {12.5f, 27.5f}};
    for (const FastPathScreen &s : every_screen()) {
        set_up(s);
        int mismatches = 0, drawn_cases = 0;
        for (int first = 0; first < 256; first += 8)
            for (const auto &at : places)
                for (uint32_t flags : {COORD_POINT_ABS, COORD_POINT_ABS | COLOR_ABSENT}) {
                    // The same draw runs on the fast and the general path, and the two results are
                    // compared whole.
                    const auto [fast, general] = fast_and_general([&] {
                        gfx_draw_text(nullptr, at.x, at.y, flags, rt_str_from_literal(all.data() + first, 8), 0x9ABCDE,
                                      nullptr, 0, nullptr, 0, 0);
                    });
                    // A case counts as drawn when the fast page is no longer all 0x5A.
                    if (fast.page != std::vector<uint8_t>(fast.page.size(), 0x5A)) ++drawn_cases;
                    if (fast == general) continue;
                    // Only the first 5 mismatches are reported per screen, to bound the output.
                    if (++mismatches <= 5)
                        ADD_FAILURE() << describe(s) << ": characters " << first << " at (" << at.x << ", " << at.y
                                      << ")";
                }
        EXPECT_EQ(mismatches, 0) << describe(s);
        // Guards against passing because no case drew anything.
        EXPECT_GT(drawn_cases, 0) << describe(s) << ": no case drew anything";
    }
}

}  // namespace

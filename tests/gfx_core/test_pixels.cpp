/*
 * Checks the per-pixel layer in three ways. blend_pixel is compared with a reference formula, and
 * each depth's store, read, fill and copy routines are exercised through the context. The SIMD
 * pixel families are compared byte for byte with the plain one, and the last test checks how the
 * chosen family is reported in state flags and how forcing the plain one changes depth_routines.
 */
#include <cstring>
#include <random>
#include <vector>

#include "gfx/core/pixel_family.h"
#include "gfx/core/pixel_routines.h"
#include "gfx_support.h"

using namespace vq;

namespace {

using Pixels = GfxTest;

// The blend as defined: D + floor((S - D) * a / 256) per colour channel,
// with floor division also for negative differences; alpha from S.
uint32_t blend_by_definition(uint32_t s, uint32_t d) {
    int a = static_cast<int>(s >> 24);
    uint32_t out = s & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        int sc = static_cast<int>((s >> shift) & 0xFF), dc = static_cast<int>((d >> shift) & 0xFF);
        int product = (sc - dc) * a;
        // Integer division truncates towards zero, so a negative product is rounded away from zero
        // by hand. For example -32640 / 256 = -127.5 gives -128.
        int floored = product >= 0 ? product / 256 : -((-product + 255) / 256);
        out |= static_cast<uint32_t>(dc + floored) << shift;
    }
    return out;
}

TEST(Blend, MatchesTheDefinitionOnEveryAlphaAndRandomChannels) {
    std::mt19937 random(1234);
    for (uint32_t a = 0; a < 256; ++a) {
        for (int i = 0; i < 200; ++i) {
            // Only s's top byte sets the alpha, so each of the 256 alphas is tried with 200 random
            // colours. d's alpha is random as well, since the blend takes its alpha from s.
            uint32_t s = (a << 24) | (random() & 0xFFFFFF), d = static_cast<uint32_t>(random());
            ASSERT_EQ(blend_pixel(s, d), blend_by_definition(s, d)) << std::hex << s << " over " << d;
        }
    }
    EXPECT_EQ(blend_pixel(0x00FFFFFFu, 0x12345678u), 0x00345678u) << "alpha 0 keeps the colour, takes alpha";
    // Blue: (0 - 255) * 128 = -32640, which floors to -128, and 255 - 128 gives 0x7F. The alpha
    // 0x80 comes from s.
    EXPECT_EQ(blend_pixel(0x80000000u, 0xFF0000FFu), 0x8000007Fu) << "downwards the floor rounds down";
}

TEST_F(Pixels, DepthRoutinesStoreReadFillAndCopyEachPixelSize) {
    struct Case {
        int mode, depth, bytes;
        uint32_t colour;
    } cases[] = {{13, 0, 1, 0xAB}, {18, 16, 2, 0xBEEF}, {18, 32, 4, 0x80C0FFEE}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        ASSERT_EQ(gfx_screen(c.mode, c.depth, 0, 0, 0), 0);
        GfxContext *ctx = current_context();
        ctx->plot(ctx, 3, 2, c.colour);
        EXPECT_EQ(ctx->read_pixel(ctx, 3, 2), c.colour);
        // The neighbours still hold the background, so the plot wrote one pixel of the right size.
        EXPECT_EQ(ctx->read_pixel(ctx, 2, 2), ctx->back_color);
        EXPECT_EQ(ctx->read_pixel(ctx, 4, 2), ctx->back_color);

        uint8_t *row = context_row(ctx, 5);
        // Nine pixels from x = 1 cover x = 1 to 9, and the loop checks that x = 0 and x = 10 and
        // beyond stay untouched.
        ctx->fill_span(span_address(ctx, 1, 5, 9), c.colour, 9);
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(ctx->read_pixel(ctx, x, 5) == c.colour, x >= 1 && x < 10) << x;
        // Copies 4 pixels of row 5 into row 6. x = 1 to 3 get the colour, x = 4 must not, whatever
        // the pixel size.
        depth_routines.copy_pixels(context_row(ctx, 6), row, 4);
        EXPECT_EQ(ctx->read_pixel(ctx, 3, 6), c.colour);
        EXPECT_NE(ctx->read_pixel(ctx, 4, 6), c.colour) << "n pixels, not n bytes or more";
        // Without blending, the plain fill and the span fill are the same routine.
        EXPECT_EQ(depth_routines.fill_pixels, depth_routines.fill_span);
    }
}

// Random spans of every short length and start offset, with guard pixels
// either side: each SIMD family writes exactly what the plain one writes.
TEST(PixelFamilies, SimdFamiliesAgreeWithThePlainOneOnRandomSpans) {
    std::vector<const PixelFamily *> families;
    // A family pointer is null when the processor lacks that instruction set, so only the
    // supported ones are compared.
    for (const PixelFamily *f : {pixel_family_sse2(), pixel_family_avx2()}) {
        if (f) families.push_back(f);
    }
    if (families.empty()) GTEST_SKIP() << "no SIMD family on this processor";
    using Member = void (*)(uint8_t *, uint32_t, int);
    struct Routine {
        const char *name;
        // A pointer to member lets one loop call the same routine on the plain family and on each
        // SIMD family.
        Member PixelFamily::*member;
        int bytes;
    } routines[] = {{"fill16", &PixelFamily::fill16, 2},
                    {"fill32", &PixelFamily::fill32, 4},
                    {"blend32", &PixelFamily::blend32, 4}};
    std::mt19937 random(20240607);
    for (const PixelFamily *family : families) {
        for (const Routine &r : routines) {
            for (int n = 0; n <= 70; ++n) {
                for (int offset = 0; offset < 4; ++offset) {
                    // Four guard pixels on each side, plus 0 to 3 extra bytes, move the start off
                    // alignment so every head and tail path is hit.
                    std::vector<uint8_t> plain(static_cast<size_t>((n + 8) * r.bytes + offset));
                    for (uint8_t &b : plain) b = static_cast<uint8_t>(random());
                    // Both buffers start with the same random bytes, so comparing the whole
                    // vectors also catches writes into the guards.
                    std::vector<uint8_t> wide = plain;
                    uint32_t colour = static_cast<uint32_t>(random());
                    uint8_t *start = plain.data() + offset + 4 * r.bytes;
                    (pixel_family_plain.*r.member)(start, colour, n);
                    (family->*r.member)(wide.data() + (start - plain.data()), colour, n);
                    ASSERT_EQ(wide, plain) << family->name << " " << r.name << " n " << n << " offset " << offset;
                }
            }
        }
    }
}

TEST_F(Pixels, TheSimdChoiceIsReportedAndCanBeForcedOff) {
    // SF_ALPHA_BLEND in a 32-bit mode installs blend32, so both the fill and the blend pointers
    // can be checked.
    ASSERT_EQ(gfx_screen(18, 32, 0, SF_ALPHA_BLEND, 0), 0);
    bool simd = pixel_family_sse2() || pixel_family_avx2();
    // GS_HAS_MMX is set exactly when a SIMD family is available on this processor.
    EXPECT_EQ((state().flags & GS_HAS_MMX) != 0, simd);
    pixel_force_plain(true);
    EXPECT_EQ(state().flags & GS_HAS_MMX, 0u);
    // Forcing the plain family clears the flag and repoints depth_routines right away.
    EXPECT_EQ(depth_routines.fill_span, pixel_family_plain.fill32);
    EXPECT_EQ(depth_routines.fill_span_blend, pixel_family_plain.blend32);
    pixel_force_plain(false);
    EXPECT_EQ((state().flags & GS_HAS_MMX) != 0, simd);
}

}  // namespace

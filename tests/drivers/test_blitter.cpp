// Blitters against a reference written from the pixel formats: every member,
// every family, odd and even widths, row repetition and dirty rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gfx/drivers/blitter.h"

using namespace vq;

namespace {

constexpr uint8_t SENTINEL = 0xA5;

bool untouched(const uint8_t *begin, const uint8_t *end) {
    return std::all_of(begin, end, [](uint8_t v) { return v == SENTINEL; });
}
bool untouched(const std::vector<uint8_t> &bytes) { return untouched(bytes.data(), bytes.data() + bytes.size()); }

int surface_bytes(int depth) { return depth == 8 ? 1 : depth <= 16 ? 2 : depth / 8; }
int source_bytes(int depth) { return depth <= 8 ? 1 : depth <= 16 ? 2 : 4; }

// A framebuffer with random pixels, a random palette and a dirty pattern,
// held by a zero-initialised GfxState as mode set-up would fill it.
struct Framebuffer {
    GfxState state{};
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> dirty;

    // colours 16: attributes of a 16-colour mode, except for a few planted
    // at and above 16 that must not take the 16-colour path.
    Framebuffer(int depth, int width, int height, int repeat, uint32_t seed, int colours = 256) {
        std::mt19937 rng(seed);
        state.depth = depth;
        state.width = width;
        state.height = height;
        state.bytes_per_pixel = source_bytes(depth);
        state.pitch = width * state.bytes_per_pixel;
        state.scanline_repeat = repeat;
        state.flags = GS_HAS_MMX;
        pixels.resize(size_t(state.pitch) * height);
        for (auto &b : pixels) b = static_cast<uint8_t>(rng() % colours);
        palette.resize(256);
        for (auto &c : palette) c = rng() & 0xFFFFFF;
        dirty.assign(size_t(height) * repeat, 0);
        // First and last rows dirty, one clean row between them at least.
        for (int y = 0; y < height; ++y) dirty[y] = (y == 0 || y == height - 1 || rng() % 2) ? 1 : 0;
        if (height > 2) dirty[1] = 0;
        state.visible_buffer = pixels.data();
        state.device_palette = palette.data();
        state.dirty = dirty.data();
        if (colours == 16 && depth <= 8) plant_high_attributes();
    }

    // Row 0 keeps pure 16-colour runs; row 2 has one attribute just above
    // 15 in its first run of 32 and 64, a top-bit one later and the
    // highest in the last pixel; row 3 has 16 in its last pixel only.
    void plant_high_attributes() {
        const auto at = [&](int y, int x) -> uint8_t & { return pixels[size_t(y) * state.pitch + x]; };
        const int w = state.width;
        if (state.height > 2) {
            at(2, std::min(5, w - 1)) = 16;
            at(2, std::min(100, w - 1)) = 0x80;
            at(2, w - 1) = 0xFF;
            dirty[2] = 1;
        }
        if (state.height > 3) {
            at(3, w - 1) = 16;
            dirty[3] = 1;
        }
    }
};

// A surface of rows padded to an odd pitch and starting off any alignment,
// filled with a sentinel so that untouched bytes can be told apart.
struct Surface {
    int pitch;
    std::vector<uint8_t> storage;
    uint8_t *row0;

    Surface(int width, int depth, int rows) : pitch(width * surface_bytes(depth) + 13) {
        storage.assign(size_t(pitch) * rows + 3, SENTINEL);
        row0 = storage.data() + 3;
    }
    const uint8_t *row(int d) const { return row0 + ptrdiff_t(d) * pitch; }
};

struct Rgb {
    uint32_t r, g, b;
};

// The colour a source pixel shows, widened to 8-bit channels with zero low bits.
Rgb shown_colour(const Framebuffer &fb, const uint8_t *pixel) {
    switch (source_bytes(fb.state.depth)) {
    case 1: {
        const uint32_t c = fb.palette[*pixel];
        return {c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF};
    }
    case 2: {
        const uint32_t p = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8;
        return {(p >> 11) << 3, (p >> 5 & 63) << 2, (p & 31) << 3};
    }
    default:
        return {pixel[2], pixel[1], pixel[0]};
    }
}

// The significant bytes of a surface pixel; `compared` says how many count
// (a 32-bit pixel's top byte carries no colour).
struct Expected {
    uint8_t bytes[4];
    int compared;
};

Expected expected_pixel(const Framebuffer &fb, const uint8_t *pixel, int depth, int red_low) {
    if (depth == 8) return {{pixel[0]}, 1};
    const Rgb c = shown_colour(fb, pixel);
    const uint32_t low = red_low ? c.r : c.b, high = red_low ? c.b : c.r;
    uint32_t v = 0;
    switch (depth) {
    case 15: v = low >> 3 | (c.g >> 3) << 5 | (high >> 3) << 10; return {{uint8_t(v), uint8_t(v >> 8)}, 2};
    case 16: v = low >> 3 | (c.g >> 2) << 5 | (high >> 3) << 11; return {{uint8_t(v), uint8_t(v >> 8)}, 2};
    case 24: return {{uint8_t(low), uint8_t(c.g), uint8_t(high)}, 3};
    default: break;
    }
    // A 32-bit framebuffer copied straight keeps its top byte as well.
    if (fb.state.depth == 32 && !red_low) return {{pixel[0], pixel[1], pixel[2], pixel[3]}, 4};
    return {{uint8_t(low), uint8_t(c.g), uint8_t(high)}, 3};
}

bool is_straight_copy(int source_depth, int depth, int red_low) {
    return (source_depth == 8 && depth == 8) || (!red_low && source_depth == depth);
}

void skip_unless_supported(BlitFamily f) {
    if (blitter_widest_supported() < f) GTEST_SKIP() << blit_family_name(f) << " not supported here";
}

struct Conversion {
    int source_depth, depth, red_low;
};

std::vector<Conversion> all_conversions() {
    std::vector<Conversion> all;
    for (int source : {8, 16, 32})
        for (int depth : {8, 15, 16, 24, 32})
            for (int red_low : {0, 1})
                if (source == 8 || depth != 8) all.push_back({source, depth, red_low});
    return all;
}

class BlitterTest : public ::testing::Test {
protected:
    void TearDown() override {
        blitter_limit_family(blitter_widest_supported());
        blitter_set_alternative(BlitAlternative::measure);
    }
    std::vector<uint32_t> expansion = std::vector<uint32_t>(BLIT_EXPANSION_ENTRIES);

    const Blitter *choose(const Framebuffer &fb, int depth, int red_low, BlitFamily family,
                          BlitAlternative form = BlitAlternative::first) {
        blitter_limit_family(family);
        blitter_set_alternative(form);
        return choose_blitter(fb.state, expansion.data(), depth, red_low);
    }
    Surface blit(const Blitter &b, const Framebuffer &fb, int depth) {
        Surface s(fb.state.width, depth, fb.state.height * fb.state.scanline_repeat);
        blit_dirty_rows(b, fb.state, expansion.data(), s.row0, s.pitch);
        return s;
    }
};

struct MemberCase {
    Conversion conversion;
    int width;
    int repeat;
    BlitFamily family;
    int colours;
};

class BlitterMemberTest : public BlitterTest, public ::testing::WithParamInterface<MemberCase> {
protected:
    void expect_like_reference(const MemberCase &c, const Framebuffer &fb, const Blitter &member);
};

// Every dirty framebuffer row lands, converted, in its `repeat` surface rows;
// clean rows and the padding after each row keep their old bytes; a SIMD
// member, in each of its forms, writes exactly what the plain one writes.
TEST_P(BlitterMemberTest, ConvertsDirtyRowsLikeTheReference) {
    const MemberCase &c = GetParam();
    skip_unless_supported(c.family);
    const Framebuffer fb(c.conversion.source_depth, c.width, 9, c.repeat,
                         1234u + c.conversion.source_depth * 7 + c.conversion.depth, c.colours);
    const Blitter *first = choose(fb, c.conversion.depth, c.conversion.red_low, c.family, BlitAlternative::first);
    const Blitter *second = choose(fb, c.conversion.depth, c.conversion.red_low, c.family, BlitAlternative::second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    expect_like_reference(c, fb, *first);
    if (second != first) {
        EXPECT_EQ(second->family, first->family) << second->name;
        expect_like_reference(c, fb, *second);
    }
}

void BlitterMemberTest::expect_like_reference(const MemberCase &c, const Framebuffer &fb, const Blitter &member) {
    const Blitter *b = &member;
    const auto [source_depth, depth, red_low] = c.conversion;
    // A wide family serves what it has no member for from a narrower one,
    // down to the SSE2 one, which has them all.
    const bool simd_shape = c.width % 4 == 0 && c.repeat == 1;
    if (is_straight_copy(source_depth, depth, red_low) || !simd_shape || c.family == BlitFamily::plain)
        EXPECT_EQ(b->family, BlitFamily::plain) << b->name;
    else
        EXPECT_TRUE(b->family >= BlitFamily::sse2 && b->family <= c.family) << b->name;
    const Surface s = blit(*b, fb, depth);

    const int bpp = surface_bytes(depth);
    ASSERT_TRUE(untouched(s.storage.data(), s.row0)) << b->name << ": wrote before row 0";
    for (int d = 0; d < fb.state.height * c.repeat; ++d) {
        const int y = d / c.repeat;
        const uint8_t *out = s.row(d);
        if (!fb.dirty[y]) {
            ASSERT_TRUE(untouched(out, out + s.pitch))
                << b->name << ": clean row " << y << " written (surface row " << d << ")";
            continue;
        }
        const uint8_t *in = fb.pixels.data() + size_t(y) * fb.state.pitch;
        for (int x = 0; x < c.width; ++x) {
            const Expected e = expected_pixel(fb, in + x * source_bytes(source_depth), depth, red_low);
            for (int k = 0; k < e.compared; ++k)
                ASSERT_EQ(out[x * bpp + k], e.bytes[k])
                    << b->name << ": row " << y << " pixel " << x << " byte " << k;
        }
        ASSERT_TRUE(untouched(out + c.width * bpp, out + s.pitch))
            << b->name << ": wrote past the end of surface row " << d;
    }

    if (b->family != BlitFamily::plain) {
        const Blitter *plain = choose(fb, depth, red_low, BlitFamily::plain);
        ASSERT_EQ(plain->family, BlitFamily::plain);
        EXPECT_EQ(blit(*plain, fb, depth).storage, s.storage) << b->name << " differs from " << plain->name;
    }
}

std::vector<MemberCase> member_cases() {
    std::vector<MemberCase> cases;
    for (const Conversion &c : all_conversions())
        // 636 leaves a remainder after every SIMD group size.
        for (int width : {640, 641, 636})
            for (int repeat : {1, 2})
                for (BlitFamily f : BLIT_FAMILIES)
                    for (int colours : {256, 16})
                        if (colours == 256 || c.source_depth == 8) cases.push_back({c, width, repeat, f, colours});
    return cases;
}

std::string member_case_name(const ::testing::TestParamInfo<MemberCase> &info) {
    const MemberCase &c = info.param;
    const auto depth_name = [](int d) { return d == 8 ? std::string("indexed") : std::to_string(d); };
    return depth_name(c.conversion.source_depth) + "_to_" + std::to_string(c.conversion.depth) +
           (c.conversion.red_low ? "_red_low" : "_blue_low") + "_w" + std::to_string(c.width) +
           "_repeat" + std::to_string(c.repeat) + "_" + blit_family_name(c.family) +
           (c.colours == 16 ? "_16_colours" : "");
}

INSTANTIATE_TEST_SUITE_P(AllMembers, BlitterMemberTest, ::testing::ValuesIn(member_cases()),
                         member_case_name);

TEST_F(BlitterTest, PassWithoutDirtyRowsWritesNothing) {
    for (BlitFamily f : BLIT_FAMILIES) {
        if (blitter_widest_supported() < f) continue;
        for (const Conversion &c : all_conversions()) {
            Framebuffer fb(c.source_depth, 640, 4, 1, 99);
            std::fill(fb.dirty.begin(), fb.dirty.end(), 0);
            const Blitter *b = choose(fb, c.depth, c.red_low, f);
            ASSERT_NE(b, nullptr);
            const Surface s = blit(*b, fb, c.depth);
            EXPECT_TRUE(untouched(s.storage))
                << b->name;
        }
    }
}

TEST_F(BlitterTest, RepeatedRowsFollowTheirFramebufferRowsDirtyFlag) {
    // 640 x 200 shown as 640 x 400: framebuffer row y fills surface rows 2y and 2y + 1.
    Framebuffer fb(8, 640, 200, 2, 7);
    std::fill(fb.dirty.begin(), fb.dirty.end(), 0);
    fb.dirty[5] = 1;
    // Flags of the second half of the array belong to no framebuffer row.
    fb.dirty[200 + 10] = 1;
    const Blitter *b = choose(fb, 32, 0, BlitFamily::avx512);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->family, BlitFamily::plain);
    const Surface s = blit(*b, fb, 32);
    const uint32_t shown = fb.palette[fb.pixels[size_t(5) * 640]];
    for (int d = 0; d < 400; ++d) {
        const uint8_t *out = s.row(d);
        if (d == 10 || d == 11) {
            // Pixel 0 of framebuffer row 5, blue first.
            EXPECT_EQ(out[0], shown >> 16 & 0xFF) << d;
            EXPECT_EQ(out[2], shown & 0xFF) << d;
            EXPECT_EQ(0, std::memcmp(s.row(10), s.row(11), 640 * 4));
        } else {
            EXPECT_TRUE(untouched(out, out + s.pitch))
                << "surface row " << d;
        }
    }
}

// Palette lookups by gathers or by plain loads: the default times both once
// and keeps the faster for every later choice.
TEST_F(BlitterTest, MemberWithTwoFormsIsMeasuredOnceAndKept) {
    skip_unless_supported(BlitFamily::avx2);
    const Framebuffer fb(8, 640, 2, 1, 8);
    for (int red_low : {0, 1}) {
        const Blitter *first = choose(fb, 32, red_low, BlitFamily::avx2, BlitAlternative::first);
        const Blitter *second = choose(fb, 32, red_low, BlitFamily::avx2, BlitAlternative::second);
        ASSERT_NE(first, second);
        const Blitter *measured = choose(fb, 32, red_low, BlitFamily::avx2, BlitAlternative::measure);
        EXPECT_TRUE(measured == first || measured == second) << measured->name;
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(choose(fb, 32, red_low, BlitFamily::avx2, BlitAlternative::measure), measured);
    }
    // A member with one form is never timed.
    EXPECT_EQ(choose(fb, 16, 0, BlitFamily::avx2, BlitAlternative::second),
              choose(fb, 16, 0, BlitFamily::avx2, BlitAlternative::first));
}

TEST_F(BlitterTest, ChoosesByDepthsAndRejectsUnsupportedPairs) {
    struct Choice {
        int source_depth, depth;
        bool supported;
    };
    const Choice choices[] = {
        {1, 32, true}, {2, 15, true}, {4, 8, true}, {8, 24, true},
        {15, 32, true}, {16, 15, true}, {24, 16, true}, {32, 24, true},
        {16, 8, false}, {32, 8, false}, {15, 8, false}, {24, 8, false},
        {8, 12, false}, {8, 0, false}, {32, 64, false}, {16, -16, false},
        {0, 32, false}, {3, 32, false}, {64, 32, false}, {12, 16, false},
    };
    for (const Choice &c : choices) {
        Framebuffer fb(c.source_depth, 640, 2, 1, 3);
        for (int red_low : {0, 1})
            EXPECT_EQ(choose(fb, c.depth, red_low, BlitFamily::avx512) != nullptr, c.supported)
                << c.source_depth << " -> " << c.depth << " red_low " << red_low;
    }
}

TEST_F(BlitterTest, NarrowIndexedAnd15And24BitFramebuffersUseTheirClassesMembers) {
    // Depths 1-4 are indexed bytes, 15 is stored as 16, 24 as 32.
    const int aliases[][2] = {{1, 8}, {4, 8}, {15, 16}, {24, 32}};
    for (const auto &a : aliases) {
        Framebuffer fb(a[0], 640, 2, 1, 5), same(a[1], 640, 2, 1, 5);
        for (int depth : {15, 16, 24, 32})
            EXPECT_EQ(choose(fb, depth, 1, BlitFamily::avx512), choose(same, depth, 1, BlitFamily::avx512))
                << a[0] << " -> " << depth;
    }
}

TEST_F(BlitterTest, SimdFamilyOnlyForWholeGroupsWithoutRepetitionAndWhenAllowed) {
    skip_unless_supported(BlitFamily::sse2);
    struct Shape {
        int width, repeat;
        uint32_t flags;
        BlitFamily limit, expected;
    };
    const Shape shapes[] = {
        {644, 1, GS_HAS_MMX, BlitFamily::sse2, BlitFamily::sse2},
        {642, 1, GS_HAS_MMX, BlitFamily::sse2, BlitFamily::plain},
        {4, 1, GS_HAS_MMX, BlitFamily::sse2, BlitFamily::sse2},
        {644, 2, GS_HAS_MMX, BlitFamily::sse2, BlitFamily::plain},
        {644, 1, 0, BlitFamily::sse2, BlitFamily::plain},
        {644, 1, GS_HAS_MMX, BlitFamily::plain, BlitFamily::plain},
    };
    for (const Shape &s : shapes) {
        Framebuffer fb(32, s.width, 2, s.repeat, 11);
        fb.state.flags = s.flags;
        const Blitter *b = choose(fb, 16, 0, s.limit);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->family, s.expected) << "width " << s.width << " repeat " << s.repeat;
    }
    Framebuffer fb(32, 640, 2, 1, 11);
    blitter_force_plain(true);
    EXPECT_EQ(choose_blitter(fb.state, expansion.data(), 16, 0)->family, BlitFamily::plain);
    blitter_force_plain(false);
    EXPECT_EQ(choose_blitter(fb.state, expansion.data(), 16, 0)->family, blitter_widest_supported());
}

// Values the formats pin down exactly, through every family.
TEST_F(BlitterTest, KnownPixelValues) {
    struct Known {
        int source_depth;
        uint32_t source;   // pixel, or palette colour for indexed sources
        int depth, red_low;
        uint32_t surface;  // significant bits only
    };
    const Known known[] = {
        {8, 0x00FF0000, 32, 1, 0x00FF0000},  // pure blue as stored stays
        {8, 0x00FF0000, 32, 0, 0x000000FF},  // and moves to the low byte blue-low
        {8, 0x00FF0000, 16, 0, 0x001F},
        {8, 0x000000FF, 15, 1, 0x001F},
        {32, 0xFF00FF00, 15, 0, 0x03E0},     // the top byte is no colour
        {32, 0xFF00FF00, 16, 1, 0x07E0},
        {32, 0xFF00FF00, 24, 0, 0x00FF00},
        {32, 0x00123456, 24, 1, 0x563412},
        {16, 0xFFFF, 32, 0, 0x00F8FCF8},
        {16, 0xFFFF, 32, 1, 0x00F8FCF8},
        {16, 0xF800, 32, 0, 0x00F80000},
        {16, 0xF800, 32, 1, 0x000000F8},
        {16, 0x07E0, 24, 1, 0x00FC00},
        {16, 0xF81F, 15, 0, 0x7C1F},
        {16, 0xF800, 16, 1, 0x001F},
    };
    for (BlitFamily f : BLIT_FAMILIES) {
        if (blitter_widest_supported() < f) continue;
        for (const Known &k : known) {
            Framebuffer fb(k.source_depth, 8, 1, 1, 1);
            if (k.source_depth == 8) {
                std::fill(fb.pixels.begin(), fb.pixels.end(), 7);
                fb.palette[7] = k.source;
            } else {
                for (size_t i = 0; i < fb.pixels.size(); ++i) fb.pixels[i] = uint8_t(k.source >> 8 * (i % source_bytes(k.source_depth)));
            }
            const Blitter *b = choose(fb, k.depth, k.red_low, f);
            ASSERT_NE(b, nullptr);
            const Surface s = blit(*b, fb, k.depth);
            const int bpp = surface_bytes(k.depth);
            const uint32_t significant = k.depth == 32 ? 0xFFFFFF : (1u << 8 * bpp) - 1;
            for (int x = 0; x < 8; ++x) {
                uint32_t v = 0;
                std::memcpy(&v, s.row0 + x * bpp, size_t(bpp));
                EXPECT_EQ(v & significant, k.surface) << b->name << " pixel " << x;
            }
        }
    }
}

TEST_F(BlitterTest, ExpansionTableWidensEveryPixelInBothOrders) {
    for (int red_low : {0, 1}) {
        fill_expansion_table(expansion.data(), red_low);
        for (uint32_t p = 0; p < 0x10000; ++p) {
            const uint32_t r = (p >> 11) << 3, g = (p >> 5 & 63) << 2, b = (p & 31) << 3;
            const uint32_t want = red_low ? b << 16 | g << 8 | r : r << 16 | g << 8 | b;
            const uint32_t got = expansion[p & 0xFF] | expansion[256 + (p >> 8)];
            ASSERT_EQ(got, want) << std::hex << "pixel " << p << " red_low " << red_low;
        }
    }
}

TEST_F(BlitterTest, ChoosingRefillsTheTableForTheRequestedOrder) {
    Framebuffer fb(16, 640, 1, 1, 2);
    std::fill(expansion.begin(), expansion.end(), 0xDEADBEEF);
    ASSERT_NE(choose(fb, 15, 1, BlitFamily::plain), nullptr);
    EXPECT_EQ(expansion[0x1F], 0xF80000u);
    ASSERT_NE(choose(fb, 32, 0, BlitFamily::plain), nullptr);
    EXPECT_EQ(expansion[0x1F], 0xF8u);
}

TEST_F(BlitterTest, ColorKeyedCopyClearsTheTopByteOnly) {
    for (BlitFamily f : BLIT_FAMILIES) {
        if (blitter_widest_supported() < f) continue;
        for (int width : {640, 641}) {
            Framebuffer fb(32, width, 5, 1, 21);
            blitter_limit_family(f);
            const Blitter *b = choose_color_keyed_blitter(fb.state);
            ASSERT_NE(b, nullptr);
            // The AVX-512 family keeps the AVX2 colour-keyed copy.
            EXPECT_EQ(b->family, width % 4 ? BlitFamily::plain : std::min(f, BlitFamily::avx2));
            const Surface s = blit(*b, fb, 32);
            for (int y = 0; y < 5; ++y) {
                const uint8_t *in = fb.pixels.data() + size_t(y) * fb.state.pitch;
                for (int x = 0; x < width; ++x) {
                    const uint8_t *out = s.row(y) + 4 * x;
                    if (!fb.dirty[y]) {
                        ASSERT_EQ(out[3], SENTINEL) << b->name;
                        continue;
                    }
                    ASSERT_EQ(0, std::memcmp(out, in + 4 * x, 3)) << b->name << " row " << y << " pixel " << x;
                    ASSERT_EQ(out[3], 0) << b->name << " row " << y << " pixel " << x;
                }
            }
        }
    }
}

TEST_F(BlitterTest, ColorKeyedCopyRefusesNarrowFramebuffers) {
    // Its 32-bit reads would run past the rows of an 8- or 16-bit framebuffer.
    for (int depth : {1, 4, 8, 15, 16}) {
        Framebuffer fb(depth, 640, 1, 1, 1);
        EXPECT_EQ(choose_color_keyed_blitter(fb.state), nullptr) << depth;
    }
}

// A run with a lookup cache writes what a run without one writes, after the
// palette changed by a direct write to one entry and after the converter
// changed (another surface format) with the same palette.
TEST_F(BlitterTest, CachedPaletteFollowsEveryChange) {
    Framebuffer fb(8, 37, 5, 1, 21);
    std::fill(fb.dirty.begin(), fb.dirty.end(), 1);
    BlitLookupCache cache;
    auto same_as_uncached = [&](const Blitter &b, int depth, const char *when) {
        Surface cached(37, depth, 5), fresh(37, depth, 5);
        blit_dirty_rows(b, fb.state, expansion.data(), cached.row0, cached.pitch, &cache);
        blit_dirty_rows(b, fb.state, expansion.data(), fresh.row0, fresh.pitch);
        EXPECT_EQ(cached.storage, fresh.storage) << when;
    };
    for (BlitFamily family : BLIT_FAMILIES) {
        if (blitter_widest_supported() < family) continue;
        SCOPED_TRACE(blit_family_name(family));
        const Blitter *to_32 = choose(fb, 32, 0, family);
        const Blitter *to_16 = choose(fb, 16, 1, family);
        ASSERT_TRUE(to_32 && to_16);
        same_as_uncached(*to_32, 32, "first run");
        fb.palette[fb.pixels[3]] ^= 0x10204;
        same_as_uncached(*to_32, 32, "one colour changed");
        same_as_uncached(*to_16, 16, "another converter");
        same_as_uncached(*to_32, 32, "the first converter again");
    }
}

TEST_F(BlitterTest, IncompleteStateWritesNothing) {
    Framebuffer fb(16, 640, 3, 1, 4);
    const Blitter *b = choose(fb, 32, 0, BlitFamily::plain);
    ASSERT_NE(b, nullptr);
    GfxState missing_pixels = fb.state, missing_dirty = fb.state, no_rows = fb.state;
    missing_pixels.visible_buffer = nullptr;
    missing_dirty.dirty = nullptr;
    no_rows.scanline_repeat = 0;
    for (const GfxState *st : {&missing_pixels, &missing_dirty, &no_rows}) {
        Surface s(640, 32, 3);
        blit_dirty_rows(*b, *st, expansion.data(), s.row0, s.pitch);
        EXPECT_TRUE(untouched(s.storage));
    }
    // The table-driven member cannot run without its table.
    Surface s(640, 32, 3);
    blit_dirty_rows(*b, fb.state, nullptr, s.row0, s.pitch);
    EXPECT_TRUE(untouched(s.storage));
    EXPECT_EQ(choose_blitter(fb.state, nullptr, 32, 0), nullptr);
}

}  // namespace

/*
 * Checks the built-in LZW block that holds the fonts and default palettes. The block must decode
 * to exactly INTERNAL_DATA_SIZE bytes, a buffer one byte short must fail only after being filled,
 * and internal_data_init must decode into the live storage only once. Font and palette records are
 * then read through small helpers that index that storage as glyph rows and RGB triples.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/core/internal_data.h"
#include "gfx/core/lzw.h"

using namespace vq;

namespace {

using Bytes = std::vector<uint8_t>;

// The int channels, the defaulted == and the printer below let EXPECT_EQ compare palette entries
// and show them as numbers.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Rgb &c)
{
    return os << '(' << c.r << ", " << c.g << ", " << c.b << ')';
}

// Entries are stored as consecutive red, green and blue bytes, so entry i starts at 3 * i.
Rgb entry(const DefaultPalette &pal, int index)
{
    const uint8_t *p = pal.rgb + 3 * index;
    return {p[0], p[1], p[2]};
}

// Glyphs are stored back to back at one byte per row, so glyph g starts at g * height and spans
// height bytes.
Bytes glyph(const FontInfo &font, int g)
{
    const uint8_t *p = font.data + g * font.height;
    return Bytes(p, p + font.height);
}

// The live storage, decoded by the one-time initialiser.
class InternalData : public ::testing::Test {
protected:
    // Runs before every test in this fixture. Only the first call in the process decodes, as the
    // last test shows.
    void SetUp() override { internal_data_init(); }
};

TEST(InternalDataBlock, DecodesToExactlyTheStorageSize)
{
    // One byte of room more than needed: the end code must come right
    // after the last palette byte.
    Bytes out(INTERNAL_DATA_SIZE + 1);
    // len carries the capacity in and the decoded length out.
    size_t len = out.size();
    EXPECT_EQ(lzw_decode(internal_data_block, internal_data_block_size, out.data(), &len), 0);
    EXPECT_EQ(len, INTERNAL_DATA_SIZE);
    EXPECT_EQ(out[0], 0);  // glyph 0 of the 8x8 font is blank
}

TEST(InternalDataBlock, OneByteShortFailsAfterFillingTheCapacity)
{
    Bytes full(INTERNAL_DATA_SIZE);
    size_t len = full.size();
    ASSERT_EQ(lzw_decode(internal_data_block, internal_data_block_size, full.data(), &len), 0);

    Bytes shorter(INTERNAL_DATA_SIZE - 1);
    len = shorter.size();
    // The short buffer gets -1 with len equal to its capacity, and every byte written matches the
    // start of a full decode.
    EXPECT_EQ(lzw_decode(internal_data_block, internal_data_block_size, shorter.data(), &len), -1);
    EXPECT_EQ(len, shorter.size());
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), full.begin()));
}

TEST_F(InternalData, StorageHoldsTheWholeBlock)
{
    ASSERT_TRUE(internal_data_decoded());
    Bytes fresh(INTERNAL_DATA_SIZE);
    size_t len = fresh.size();
    ASSERT_EQ(lzw_decode(internal_data_block, internal_data_block_size, fresh.data(), &len), 0);
    // The live storage must match a fresh decode byte for byte.
    EXPECT_EQ(std::memcmp(internal_data, fresh.data(), INTERNAL_DATA_SIZE), 0);
}

TEST_F(InternalData, FontRecordsPointAtTheirGlyphs)
{
    EXPECT_EQ(glyph(font_8x16, 'A'), (Bytes{0x00, 0x00, 0x08, 0x1C, 0x36, 0x63, 0x63, 0x7F, 0x63,
                                            0x63, 0x63, 0x63, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(glyph(font_8x8, 'A'), (Bytes{0x0C, 0x1E, 0x33, 0x33, 0x3F, 0x33, 0x33, 0x00}));

    // A misplaced font shows as a blank or full glyph out of step.
    for (const FontInfo *font : {&font_8x8, &font_8x14, &font_8x16}) {
        SCOPED_TRACE(font->height);
        EXPECT_EQ(font->width, 8);
        for (int g : {0, 32, 255})
            EXPECT_EQ(glyph(*font, g), Bytes(font->height, 0x00)) << "glyph " << g;
        EXPECT_EQ(glyph(*font, 219), Bytes(font->height, 0xFF));
    }
    EXPECT_EQ(font_8x8.height, 8);
    EXPECT_EQ(font_8x14.height, 14);
    EXPECT_EQ(font_8x16.height, 16);
}

TEST_F(InternalData, DefaultPaletteColours)
{
    EXPECT_EQ(default_palette_2.count, 2);
    EXPECT_EQ(default_palette_16.count, 16);
    EXPECT_EQ(default_palette_64.count, 64);
    EXPECT_EQ(default_palette_256.count, 256);

    const struct {
        const DefaultPalette *pal;
        int index;
        Rgb rgb;
    } cases[] = {
        {&default_palette_2, 0, {0, 0, 0}},
        {&default_palette_2, 1, {255, 255, 255}},
        {&default_palette_16, 1, {0, 0, 170}},
        {&default_palette_16, 6, {170, 85, 0}},
        {&default_palette_16, 7, {170, 170, 170}},
        {&default_palette_16, 8, {85, 85, 85}},
        {&default_palette_16, 12, {255, 85, 85}},
        {&default_palette_16, 15, {255, 255, 255}},
        {&default_palette_64, 6, {170, 170, 0}},
        {&default_palette_64, 20, {170, 85, 0}},
        {&default_palette_64, 36, {255, 0, 0}},
        {&default_palette_64, 63, {255, 255, 255}},
        {&default_palette_256, 6, {170, 85, 0}},
        // First hue block, high 255, low 0, middles 64 125 190: one entry
        // per segment of the colour circle.
        {&default_palette_256, 32, {0, 0, 255}},
        {&default_palette_256, 33, {64, 0, 255}},
        {&default_palette_256, 36, {255, 0, 255}},
        {&default_palette_256, 39, {255, 0, 64}},
        {&default_palette_256, 40, {255, 0, 0}},
        {&default_palette_256, 44, {255, 255, 0}},
        {&default_palette_256, 48, {0, 255, 0}},
        {&default_palette_256, 52, {0, 255, 255}},
        {&default_palette_256, 55, {0, 64, 255}},
        {&default_palette_256, 57, {157, 125, 255}},
        {&default_palette_256, 104, {0, 0, 113}},
        {&default_palette_256, 247, {44, 48, 64}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entry(*c.pal, c.index), c.rgb) << c.pal->count << " colours, entry " << c.index;

    // Entries 16 to 31 of the 256-colour palette form this grey ramp. The first 16 entries repeat
    // the 16-colour palette, and 248 to 255 are black.
    const int grey[16] = {0, 20, 32, 44, 56, 68, 80, 97, 113, 129, 145, 161, 182, 202, 226, 255};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(entry(default_palette_256, i), entry(default_palette_16, i)) << i;
        EXPECT_EQ(entry(default_palette_256, 16 + i), (Rgb{grey[i], grey[i], grey[i]})) << 16 + i;
    }
    for (int i = 248; i < 256; ++i)
        EXPECT_EQ(entry(default_palette_256, i), (Rgb{0, 0, 0})) << i;
}

TEST_F(InternalData, SecondInitDoesNotDecodeAgain)
{
    // A decode would restore the byte changed here.
    const uint8_t saved = internal_data[INTERNAL_PAL16_OFFSET];
    internal_data[INTERNAL_PAL16_OFFSET] = static_cast<uint8_t>(saved ^ 0xFF);
    internal_data_init();
    EXPECT_EQ(internal_data[INTERNAL_PAL16_OFFSET], saved ^ 0xFF);
    EXPECT_TRUE(internal_data_decoded());
    internal_data[INTERNAL_PAL16_OFFSET] = saved;
}

}  // namespace

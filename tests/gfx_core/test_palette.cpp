/*
 * Checks the palette layer through its public calls. gfx_screen loads each mode's defaults, and
 * gfx_palette and gfx_palette_array change attributes. rt_color applies each mode's colour rule,
 * and port reads and writes drive a DAC emulation that keeps one shared index. Each test sets a
 * mode, acts, then reads state(), current_context() or dac_state() back. Tests that must see what
 * reaches the driver use set_mode_on_fake and inspect RecordingDriver::palette_calls or
 * vsync_waits.
 */
#include <climits>
#include <cstring>

#include "gfx/core/palette.h"
#include "gfx_support.h"
#include "rt/hooks.h"

using namespace vq;

namespace {

using Palette = GfxTest;

// Expected entries are built with rgb_entry from 8-bit components, so they compare directly with
// device_palette and reference_palette values.
constexpr uint32_t BLACK = rgb_entry(0, 0, 0);
constexpr uint32_t WHITE = rgb_entry(255, 255, 255);
constexpr uint32_t RED = rgb_entry(255, 0, 0);
constexpr uint32_t BROWN = rgb_entry(170, 85, 0);
constexpr uint32_t DARK_YELLOW = rgb_entry(170, 170, 0);

// The 16-colour table, as entries.
uint32_t cga(int n) {
    // The small modes start from this table: mode 7 shows cga(9) at attribute 9, and mode 12 shows
    // BROWN at attribute 6.
    static const uint32_t table[16] = {
        rgb_entry(0, 0, 0),      rgb_entry(0, 0, 170),     rgb_entry(0, 170, 0),    rgb_entry(0, 170, 170),
        rgb_entry(170, 0, 0),    rgb_entry(170, 0, 170),   BROWN,                   rgb_entry(170, 170, 170),
        rgb_entry(85, 85, 85),   rgb_entry(85, 85, 255),   rgb_entry(85, 255, 85),  rgb_entry(85, 255, 255),
        rgb_entry(255, 85, 85),  rgb_entry(255, 85, 255),  rgb_entry(255, 255, 85), WHITE};
    // n must be 0 to 15; there is no bounds check.
    return table[n];
}

// Each case sets its mode afresh, so the checked attribute shows that mode's default through its
// own map, not a leftover from the case before.
TEST_F(Palette, EachModeStartsFromItsDefaultsThroughItsAttributeMap) {
    struct Case {
        int mode;
        int attribute;
        // The entry expected in device_palette, which is what the driver is given.
        uint32_t shown;
        int color_map;  // -1: not looked at
    } cases[] = {
        {12, 6, BROWN, -1},
        {12, 15, WHITE, -1},
        {13, 40, RED, -1},
        {13, 104, rgb_entry(0, 0, 113), -1},
        {13, 255, BLACK, -1},
        {1, 1, cga(11), 11},   // selection 0
        {1, 3, cga(15), 15},
        {2, 1, WHITE, 15},
        {7, 9, cga(9), 9},
        {8, 6, BROWN, 6},
        {9, 6, BROWN, 20},     // the 64-colour palette's brown
        {9, 8, rgb_entry(85, 85, 85), 56},
        {10, 1, WHITE, 1},
        {11, 0, BLACK, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " attribute " << c.attribute);
        // gfx_screen returns 0 on success, and the fixture needs success before state() is read.
        ASSERT_EQ(gfx_screen(c.mode, 0, 0, 0, 0), 0);
        EXPECT_EQ(state().device_palette[c.attribute], c.shown);
        if (c.color_map >= 0) {
            EXPECT_EQ(state().color_map[c.attribute], c.color_map);
        }
    }
    ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
    // Mode 12 shows only 16 attributes, but the reference palette holds all 256 defaults, so entry
    // 32 is filled there and still 0 in device_palette.
    EXPECT_EQ(state().reference_palette[32], rgb_entry(0, 0, 255)) << "all 256 defaults are loaded";
    EXPECT_EQ(state().device_palette[32], 0u) << "but only the mode's 16 attributes are shown";
}

TEST_F(Palette, PackedSixBitAndRedGreenBlueFormsSetOneAttribute) {
    ASSERT_EQ(set_mode_on_fake(12), 0);
    RecordingDriver::palette_calls.clear();
    // Clears the 480 dirty-row flags so the loop below proves that one palette change marks every
    // row for redraw.
    std::memset(state().dirty, 0, 480);
    // With green and blue at -1, the second argument is a packed value whose low 6 bits are red:
    // 63 gives full red, as the single recorded driver call shows.
    gfx_palette(1, 63, -1, -1);
    EXPECT_EQ(state().device_palette[1], RED);
    ASSERT_EQ(RecordingDriver::palette_calls.size(), 1u);
    EXPECT_EQ(RecordingDriver::palette_calls[0].index, 1);
    EXPECT_EQ(RecordingDriver::palette_calls[0].red, 255);
    EXPECT_EQ(RecordingDriver::palette_calls[0].green, 0);
    for (int y = 0; y < 480; ++y) ASSERT_EQ(state().dirty[y], 1) << y;
    // The palette update must leave the lock it takes balanced.
    EXPECT_EQ(state().lock_count, 0);

    gfx_palette(2, 255, 0, 0);
    EXPECT_EQ(state().device_palette[2], RED);
    // The red, green and blue form takes 8-bit values and keeps 6 bits. The expected 129 for 32
    // matches truncating 32*255/63 = 129.5, and 63 gives 255.
    gfx_palette(3, 128, 64, 255);  // 32, 16, 63 in 6 bits
    EXPECT_EQ(state().device_palette[3], rgb_entry(129, 64, 255));
    // Or-ing the two masks gives 0xFFFFFF. Each channel keeps its low 6 bits, 63, so the result is
    // white.
    gfx_palette(4, 0x3F3F3F | 0xC0C0C0, -1, -1);  // channels masked to 6 bits
    EXPECT_EQ(state().device_palette[4], WHITE);
    // 0x104 wraps to attribute 4, and red 0x15 = 21 becomes 21*255/63 = 85.
    gfx_palette(0x104, 0x15, -1, -1);  // attribute masked with the entry count
    EXPECT_EQ(state().device_palette[4], rgb_entry(85, 0, 0));
    EXPECT_EQ(state().reference_palette[4], cga(4)) << "the defaults stay as loaded";
}

// In mode 9 the colour argument is a number in the mode's 64-colour palette, stored in color_map,
// rather than a packed RGB value.
TEST_F(Palette, ColourNumbersPickFromTheModesOwnPalette) {
    ASSERT_EQ(gfx_screen(9, 0, 0, 0, 0), 0);
    gfx_palette(6, 6, -1, -1);
    EXPECT_EQ(state().device_palette[6], DARK_YELLOW);
    EXPECT_EQ(state().color_map[6], 6);
    // 60 & 63 stays 60, and 70 & 63 is 6, so colour 6 is shown again.
    gfx_palette(60, 6 + 64, -1, -1);  // attribute and colour masked with 63
    EXPECT_EQ(state().device_palette[60], DARK_YELLOW);
    EXPECT_EQ(state().color_map[60], 6);
}

// In mode 1 a negative attribute chooses one of four colour sets for attributes 0 to 3. -1 to -3
// each pick their own set, and -4 or anything lower, down to INT_MIN, gives the 0, 2, 4, 6 set.
TEST_F(Palette, ResetChoosesTheModeOneSelection) {
    ASSERT_EQ(gfx_screen(1, 0, 0, 0, 0), 0);
    struct Case {
        int attribute;
        int colours[4];
    } cases[] = {{-1, {0, 11, 13, 15}}, {-2, {0, 10, 12, 14}}, {-3, {0, 3, 5, 7}}, {-4, {0, 2, 4, 6}},
                 {-90, {0, 2, 4, 6}},   {INT_MIN, {0, 2, 4, 6}}};
    for (const Case &c : cases) {
        gfx_palette(c.attribute, 0, 0, 0);
        for (int a = 0; a < 4; ++a) {
            EXPECT_EQ(state().device_palette[a], cga(c.colours[a])) << c.attribute << " attribute " << a;
            EXPECT_EQ(state().color_map[a], c.colours[a]);
        }
    }
}

TEST_F(Palette, ArrayFormSetsEveryAttributeWithANonNegativeValue) {
    ASSERT_EQ(gfx_screen(7, 0, 0, 0, 0), 0);
    int32_t values[16];
    // Odd slots hold -1 and are skipped, so they keep mode 7's defaults; even slot i gets colour
    // 15 - i.
    for (int i = 0; i < 16; ++i) values[i] = i % 2 ? -1 : 15 - i;
    gfx_palette_array(values);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(state().device_palette[i], i % 2 ? cga(i) : cga(15 - i)) << i;
}

TEST_F(Palette, ResendSendsAll256EntriesInOrder) {
    ASSERT_EQ(set_mode_on_fake(13), 0);
    RecordingDriver::palette_calls.clear();
    // The resend walks all 256 entries, even though the mode-13 palette was already sent when the
    // mode was set.
    resend_palette();
    ASSERT_EQ(RecordingDriver::palette_calls.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        const auto &call = RecordingDriver::palette_calls[static_cast<size_t>(i)];
        uint32_t entry = state().device_palette[i];
        ASSERT_EQ(call.index, i);
        // Each recorded call splits the stored entry into components, so rebuilding it with
        // rgb_entry must give the same value.
        EXPECT_EQ(rgb_entry(call.red, call.green, call.blue), entry) << i;
    }
}

TEST_F(Palette, TrueColourModesIgnorePaletteOperations) {
    // In the 32-bit mode the single, array and reset forms all leave device_palette at zero, and
    // DAC writes are refused with -1.
    ASSERT_EQ(gfx_screen(18, 32, 0, 0, 0), 0);
    gfx_palette(1, 63, -1, -1);
    gfx_palette(-1, 0, 0, 0);
    int32_t values[256] = {};
    gfx_palette_array(values);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(state().device_palette[i], 0u) << i;
    EXPECT_EQ(dac_port_write(0x3C8, 1), -1);
}

TEST_F(Palette, ColourOperationFollowsEachModesRule) {
    ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
    GfxContext *ctx = current_context();
    // The return packs the previous colours as fore | back << 16, so 15 means fore 15 and back 0
    // before this call.
    EXPECT_EQ(rt_color(20, 3, 0), 15u) << "previous: fore 15, back 0";
    EXPECT_EQ(ctx->fore_color, 20u) << "masked to the byte, not the depth";
    EXPECT_EQ(ctx->back_color, 3u);
    // A third argument of 2 leaves the background alone. 0x1FF keeps its low byte, and the return
    // holds 20 and 3 from the call before.
    EXPECT_EQ(rt_color(0x1FF, 9, 2), 20u | (3u << 16));
    EXPECT_EQ(ctx->fore_color, 0xFFu);
    EXPECT_EQ(ctx->back_color, 3u) << "back omitted";

    ASSERT_EQ(gfx_screen(18, 16, 0, 0, 0), 0);
    ctx = current_context();
    // In the 16-bit mode colours are packed 5-6-5: 0xFF0000 becomes 0xF800 and 0x0000FF becomes
    // 0x001F. The return is the previous foreground widened to 32 bits with full alpha.
    EXPECT_EQ(rt_color(0xFF0000, 0x0000FF, 0), 0xFFFFFFFFu) << "white 5-6-5 widened";
    EXPECT_EQ(ctx->fore_color, 0xF800u);
    EXPECT_EQ(ctx->back_color, 0x001Fu);
    // Both colours are left as they are with 3, and the red 0xF800 comes back widened as
    // 0xFFFF0000.
    EXPECT_EQ(rt_color(0, 0, 3), 0xFFFF0000u);

    ASSERT_EQ(gfx_screen(18, 32, 0, 0, 0), 0);
    ctx = current_context();
    // In the 32-bit mode both values are stored whole, including the top byte.
    EXPECT_EQ(rt_color(0x80123456, 0x00ABCDEF, 0), 0xFFFFFFFFu);
    EXPECT_EQ(ctx->fore_color, 0x80123456u);
    EXPECT_EQ(ctx->back_color, 0x00ABCDEFu);

    ASSERT_EQ(gfx_screen(9, 0, 0, 0, 0), 0);
    ctx = current_context();
    // In mode 9 0x1E is stored as foreground 14. The background is colour 6 of the 64-colour
    // palette, written to attribute 0, while back_color becomes that attribute number.
    EXPECT_EQ(rt_color(0x1E, 6, 0), 15u);
    EXPECT_EQ(ctx->fore_color, 14u);
    EXPECT_EQ(ctx->back_color, 0u) << "the background is attribute 0's colour";
    EXPECT_EQ(state().device_palette[0], DARK_YELLOW);
}

TEST_F(Palette, ModeOneColourOperationPicksTheMapAndTheBackgroundColour) {
    ASSERT_EQ(gfx_screen(1, 0, 0, 0, 0), 0);
    // With a third argument of 1 the foreground is skipped. Background 1 chooses the set with 3, 5
    // and 7, the one the reset form gives for -3.
    rt_color(0, 1, 1);  // back 1 -> selection 2
    for (int a = 1; a < 4; ++a) EXPECT_EQ(state().device_palette[a], cga(2 * a + 1)) << a;
    // The foreground is a colour for attribute 0, and the third argument of 2 keeps the current
    // set.
    rt_color(4, 0, 2);  // fore sets attribute 0
    EXPECT_EQ(state().device_palette[0], cga(4));
    EXPECT_EQ(state().device_palette[1], cga(3)) << "the map stays";
    rt_color(9, 3, 0);  // both: selection 0, then attribute 0
    EXPECT_EQ(state().device_palette[1], cga(11));
    EXPECT_EQ(state().device_palette[0], cga(9));
}

TEST_F(Palette, DacWritesSetColoursThreeComponentsAtATime) {
    ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 0);
    // Writing 0x3C8 sets the DAC index; each three writes to 0x3C9 then fill one entry and move
    // the index on.
    EXPECT_EQ(rt_port_out(0x3C8, 4), 0);
    for (int v : {63, 0, 0}) EXPECT_EQ(rt_port_out(0x3C9, v), 0);
    EXPECT_EQ(state().device_palette[4], RED);
    // 63 + 64 keeps its low 6 bits, 63, which becomes 255, and 32 becomes 129, as with
    // gfx_palette.
    for (int v : {0, 63 + 64, 32}) rt_port_out(0x3C9, v);  // the next entry; values masked to 6 bits
    EXPECT_EQ(state().device_palette[5], rgb_entry(0, 255, 129));
    // 0x3C7 also sets the index that writes use, and 300 wraps to 44.
    rt_port_out(0x3C7, 300);  // index masked: 44
    for (int v : {1, 2, 3}) rt_port_out(0x3C9, v);
    EXPECT_EQ(state().device_palette[44], rgb_entry(4, 8, 12));
    // Unknown ports return -1, and so does a value beyond 16 bits on the write side.
    EXPECT_EQ(rt_port_out(0x3C6, 1), -1);
    EXPECT_EQ(rt_port_out(0x103C8, 1), -1);
}

TEST_F(Palette, DacWritesInSmallPaletteModesChangeTheColourAndItsAttributes) {
    ASSERT_EQ(gfx_screen(8, 0, 0, 0, 0), 0);
    // Mode 8 has an attribute map, so after this call colour 12 is reached through both attribute
    // 3 and attribute 12.
    gfx_palette(3, 12, -1, -1);  // attributes 3 and 12 both show colour 12
    // A DAC write in this mode changes colour 12 in reference_palette and then every attribute
    // mapped to it, leaving attribute 4 on its default.
    dac_port_write(0x3C8, 12);
    for (int v : {1, 2, 3}) dac_port_write(0x3C9, v);
    EXPECT_EQ(state().reference_palette[12], rgb_entry(4, 8, 12)) << "6-bit components x 4, as written";
    EXPECT_EQ(state().device_palette[3], rgb_entry(4, 8, 12));
    EXPECT_EQ(state().device_palette[12], rgb_entry(4, 8, 12));
    EXPECT_EQ(state().device_palette[4], cga(4));

    // Without an attribute map, attribute n shows colour n, so the DAC
    // reaches attribute 1 for colour 1 and leaves attribute 0 alone.
    ASSERT_EQ(gfx_screen(11, 0, 0, 0, 0), 0);
    dac_port_write(0x3C8, 1);
    // In mode 11, 63 gives 252, four times the written value, where mode 13 gave 255 for the same
    // 63.
    for (int v : {63, 63, 0}) dac_port_write(0x3C9, v);
    EXPECT_EQ(state().device_palette[1], rgb_entry(252, 252, 0));
    EXPECT_EQ(state().device_palette[0], BLACK);
    // After attribute 1 the index moves to 2, and with mode 11's two entries it wraps to 0.
    EXPECT_EQ(dac_state().index, 0) << "the index wraps with the entry count";
}

TEST_F(Palette, PortReadsShareTheDacIndexAndReportRetraces) {
    ASSERT_EQ(set_mode_on_fake(13), 0);
    // Reads of 0x3C9 use the index set through 0x3C7 and return 6-bit components, so 170 reads
    // back as 42. The six reads cover entries 4 and 5.
    EXPECT_EQ(rt_port_out(0x3C7, 4), 0);
    int expected[] = {42, 0, 0, 42, 0, 42};  // attributes 4 (170, 0, 0) and 5 (170, 0, 170)
    for (int v : expected) EXPECT_EQ(rt_port_in(0x3C9), v);
    // The high bits are dropped on reads, so this reads 0x3C9 at entry 6.
    EXPECT_EQ(rt_port_in(0x103C9), 42) << "ports are 16-bit: attribute 6's red";
    RecordingDriver::vsync_waits = 0;
    // Reading 0x3DA waits once for the driver's vertical retrace and then reports 8.
    EXPECT_EQ(rt_port_in(0x3DA), 8);
    EXPECT_EQ(RecordingDriver::vsync_waits, 1);
    EXPECT_EQ(rt_port_in(0x60), -1);

    ASSERT_EQ(gfx_screen(18, 16, 0, 0, 0), 0);
    // In the 16-bit mode there is no palette to read, but the retrace port still answers.
    EXPECT_EQ(rt_port_in(0x3C9), -1);
    EXPECT_EQ(rt_port_in(0x3DA), 8) << "the Null driver has no retrace to wait for";
    // After gfx_screen with mode 0 both the port read and the DAC write refuse with -1.
    ASSERT_EQ(gfx_screen(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(gfx_port_in(0x3DA), -1);
    EXPECT_EQ(dac_port_write(0x3C8, 0), -1);
}

}  // namespace

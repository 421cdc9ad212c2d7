/*
 * Covers setting a graphics mode. Numbered and sized modes must yield their size, depth, pixel
 * size, colour mask, aspect, text grid, font and palette. Refused or impossible requests must
 * either leave the earlier state alone or end in text mode with empty runtime hooks. Driver choice
 * must try drivers in a set order of passes and call exit for each failed init. Tests run on the
 * GfxTest fixture with its fake driver lists and RecordingDriver records, and the exit and
 * address-space cases run in a child process.
 */
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include "gfx/core/internal_data.h"
#include "gfx/drivers/driver.h"
#include "gfx_support.h"
#include "rt/hooks.h"
#include "rt/runtime.h"

using namespace vq;

namespace {

using ModeSet = GfxTest;

// Text mode leaves every hook slot zero, so the table is compared byte for byte against a
// value-initialised one.
bool hooks_empty() {
    static const RuntimeHooks empty{};
    return std::memcmp(&rt_hooks(), &empty, sizeof empty) == 0;
}

// A requested 24 becomes 32, 15 becomes 16 and 4 falls back to 8, and SF_OPENGL lifts mode 12 to
// 16 bits. The mask is 2^depth - 1 below 32 bits (depth 4 gives 15) and all ones at 32, and the
// pitch is width times bytes per pixel.
TEST_F(ModeSet, NumberedModesGiveTheirSizeAndDepthRule) {
    struct Case {
        int mode, requested, flags;
        int width, height, depth, bytes_per_pixel;
        uint32_t mask;
    } cases[] = {
        {1, 0, 0, 320, 200, 2, 1, 3},
        {2, 0, 0, 640, 200, 1, 1, 1},
        {11, 0, 0, 640, 480, 1, 1, 1},
        {12, 8, 0, 640, 480, 4, 1, 15},         // a requested depth counts only above 13
        {13, 32, 0, 320, 200, 8, 1, 255},
        {14, 32, 0, 320, 240, 32, 4, 0xFFFFFFFF},
        {14, 24, 0, 320, 240, 32, 4, 0xFFFFFFFF},
        {18, 15, 0, 640, 480, 16, 2, 0xFFFF},
        {18, 4, 0, 640, 480, 8, 1, 255},        // not a depth one can ask for
        {21, 16, 0, 1280, 1024, 16, 2, 0xFFFF},
        {12, 0, SF_OPENGL, 640, 480, 16, 2, 0xFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " depth " << c.requested);
        ASSERT_EQ(gfx_screen(c.mode, c.requested, 0, c.flags, 0), 0);
        EXPECT_EQ(rt_get_error(), 0);
        const GfxState &s = state();
        EXPECT_EQ(s.mode_num, c.mode);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.depth, c.depth);
        EXPECT_EQ(s.bytes_per_pixel, c.bytes_per_pixel);
        EXPECT_EQ(s.pitch, c.width * c.bytes_per_pixel);
        EXPECT_EQ(s.color_mask, c.mask);
        EXPECT_EQ(s.driver->name, std::string("Null"));
    }
}

// Each expected aspect equals height / width × 4/3. For example, mode 13 gives 200/320 × 4/3 ≈
// 0.8333 and mode 21 gives 1024/1280 × 4/3 ≈ 1.0667. Modes 2 and 8 show each row twice.
TEST_F(ModeSet, AspectTextGridAndScanlineRepeatComeFromTheModeRow) {
    struct Case {
        int mode;
        float aspect;
        int text_cols, text_rows, scanline_repeat;
        const FontInfo *font;
    } cases[] = {
        {12, 1.0f, 80, 30, 1, nullptr},
        {13, 0.8333333f, 40, 25, 1, nullptr},
        {2, 0.4166667f, 80, 25, 2, nullptr},
        {8, 0.4166667f, 80, 25, 2, nullptr},
        {9, 0.7291667f, 80, 25, 1, nullptr},
        {15, 1.0f, 50, 37, 1, nullptr},
        {21, 1.0666667f, 160, 64, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(gfx_screen(c.mode, 0, 0, 0, 0), 0);
        EXPECT_NEAR(state().aspect, c.aspect, 1e-6);
        EXPECT_EQ(state().text_cols, c.text_cols);
        EXPECT_EQ(state().text_rows, c.text_rows);
        EXPECT_EQ(state().scanline_repeat, c.scanline_repeat);
        EXPECT_EQ(state().font, mode_info(c.mode)->font);
        EXPECT_EQ(state().default_palette, mode_info(c.mode)->palette);
    }
}

// A sized mode has mode_num -1, aspect 1, the 8x8 font and the 256-colour palette, and depths 24
// and 15 become 32 and 16. The grid is width / 8 by height / 8 in integer division, so 100x50
// gives 12 by 6.
TEST_F(ModeSet, SizedModesNormaliseDepthAndDeriveTheTextGrid) {
    struct Case {
        int width, height, depth;
        int expected_depth, text_cols, text_rows;
    } cases[] = {
        {1920, 1080, 24, 32, 240, 135},
        {2048, 64, 8, 8, 0, 8},        // 256 columns do not fit the 8-bit count
        {100, 50, 15, 16, 12, 6},
        {7, 7, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.depth);
        ASSERT_EQ(gfx_screen_sized(c.width, c.height, c.depth, 1, 0, 0), 0);
        const GfxState &s = state();
        EXPECT_EQ(s.mode_num, -1);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.depth, c.expected_depth);
        EXPECT_EQ(s.text_cols, c.text_cols);
        EXPECT_EQ(s.text_rows, c.text_rows);
        EXPECT_EQ(s.aspect, 1.0f);
        EXPECT_EQ(s.font, &font_8x8);
        EXPECT_EQ(s.default_palette->count, 256);
    }
}

// Unknown numbered modes, and sized requests with a non-positive size or a depth like 3, 0, 64 or
// -8, all return 1. The earlier state object, its serial and its mode all stay as they were.
TEST_F(ModeSet, RefusedRequestsChangeNothing) {
    ASSERT_EQ(gfx_screen(13, 0, 2, 0, 0), 0);
    GfxState *before = gfx_state();
    int serial = before->serial;
    for (int mode : {3, 4, 5, 6, 22, -1, -5, 1000}) {
        EXPECT_EQ(gfx_screen(mode, 0, 0, 0, 0), 1) << mode;
        EXPECT_EQ(rt_get_error(), 1);
    }
    struct Sized {
        int width, height, depth;
    } sized[] = {{0, 10, 8}, {10, 0, 8}, {-5, 10, 8}, {10, 10, 3}, {10, 10, 0}, {10, 10, 64}, {10, 10, -8}};
    for (const Sized &c : sized) EXPECT_EQ(gfx_screen_sized(c.width, c.height, c.depth, 1, 0, 0), 1);
    ASSERT_EQ(gfx_state(), before);
    EXPECT_EQ(before->serial, serial);
    EXPECT_EQ(before->mode_num, 13);
}

// A page count of 0 or below gives one page. Every page starts filled with the background, here
// opaque black 0xFF000000 at 32 bits, each page has its own text cells, and a blit scratch buffer
// exists.
TEST_F(ModeSet, PagesAreAtLeastOneAndAllClearedToTheBackground) {
    for (int pages : {0, -3}) {
        ASSERT_EQ(gfx_screen(13, 0, pages, 0, 0), 0);
        EXPECT_EQ(state().num_pages, 1);
    }
    ASSERT_EQ(gfx_screen(14, 32, 3, 0, 0), 0);
    const GfxState &s = state();
    ASSERT_EQ(s.num_pages, 3);
    EXPECT_EQ(s.visible_page, 0);
    EXPECT_EQ(s.visible_buffer, s.page[0]);
    for (int p = 0; p < 3; ++p) {
        const auto *pixels = reinterpret_cast<const uint32_t *>(s.page[p]);
        for (int i = 0; i < s.width * s.height; ++i) ASSERT_EQ(pixels[i], 0xFF000000u) << "page " << p << " pixel " << i;
        ASSERT_NE(s.text_cells[p], nullptr);
    }
    EXPECT_NE(s.page[0], s.page[1]);
    EXPECT_NE(gfx_blit_scratch(), nullptr);
}

// Setting mode 13 again after drawing gives a larger serial. It resets the context's colour, view,
// last point and work page, shows page 0, and clears every page, including page 1, which was
// filled with 7.
TEST_F(ModeSet, SettingTheSameModeAgainGivesANewSerialClearedPagesAndAResetContext) {
    ASSERT_EQ(gfx_screen(13, 0, 2, 0, 0), 0);
    int first_serial = state().serial;
    GfxContext *ctx = current_context();
    std::memset(state().page[1], 7, static_cast<size_t>(state().pitch) * state().height);
    ctx->fore_color = 3;
    ctx->view_left = 10;
    ctx->last_x = 55.0f;
    set_pages(1, 1);

    ASSERT_EQ(gfx_screen(13, 0, 2, 0, 0), 0);
    EXPECT_GT(state().serial, first_serial);
    ctx = current_context();
    EXPECT_EQ(ctx->serial, state().serial);
    EXPECT_EQ(ctx->fore_color, 15u);
    EXPECT_EQ(ctx->view_left, 0);
    EXPECT_EQ(ctx->view_width, 320);
    EXPECT_EQ(ctx->last_x, 0.0f);
    EXPECT_EQ(ctx->work_page, 0);
    EXPECT_EQ(state().visible_page, 0);
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < 320 * 200; ++i) ASSERT_EQ(state().page[p][i], 0) << p;
    }
}

// A graphics mode fills all 27 hook slots, some with the named graphics functions. Copying the
// table into 27 pointers depends on the static_assert that the table is exactly that size. Text
// mode empties the table again, so rt_port_in(0x3DA) goes from 8 to -1.
TEST_F(ModeSet, GraphicsFillsAll27HooksAndTextModeEmptiesThem) {
    ASSERT_TRUE(hooks_empty());
    ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
    const RuntimeHooks &h = rt_hooks();
    void *slots[27];
    static_assert(sizeof slots == sizeof h);
    std::memcpy(slots, &h, sizeof slots);
    for (int i = 0; i < 27; ++i) EXPECT_NE(slots[i], nullptr) << "slot " << i;
    EXPECT_EQ(h.color, gfx_color);
    EXPECT_EQ(h.port_in, gfx_port_in);
    EXPECT_EQ(h.port_out, dac_port_write);
    EXPECT_EQ(h.copy_page, copy_page);
    EXPECT_EQ(h.set_pages, set_pages);
    ASSERT_NE(h.view_changed, nullptr);
    ASSERT_NE(h.reserved_query, nullptr);
    EXPECT_EQ(h.reserved_query(), 0);
    EXPECT_EQ(rt_port_in(0x3DA), 8) << "front-ends reach the graphics versions";

    ASSERT_EQ(gfx_screen(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(gfx_state(), nullptr);
    EXPECT_TRUE(hooks_empty());
    EXPECT_EQ(rt_port_in(0x3DA), -1);
}

// VORAV names the Null driver in any letter case even while FAKE_A would accept. SF_NULL_DRIVER
// also picks Null, without trying any listed driver and without setting GS_ALPHA_DRAW or
// GS_OPENGL.
TEST_F(ModeSet, NullIsChosenByNameInAnyCaseOrByFlagsMinusOneWithoutAnyInit) {
    mode_set_driver_list(FAKE_LIST);
    RecordingDriver::accepting = FAKE_A;
    for (const char *name : {"null", "NULL", "nUlL"}) {
        setenv("VORAV", name, 1);
        ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 0) << name;
        EXPECT_EQ(state().driver, &null_driver);
    }
    unsetenv("VORAV");
    ASSERT_EQ(gfx_screen(13, 0, 0, SF_NULL_DRIVER, 0), 0);
    EXPECT_EQ(state().driver, &null_driver);
    EXPECT_EQ(state().flags & (GS_ALPHA_DRAW | GS_OPENGL), 0u) << "-1 skips all flag handling";
    EXPECT_TRUE(RecordingDriver::tries.empty());
}

// When no driver starts, the call returns 1 with error 1 and the program is left in text mode,
// with no state and empty hooks. The cursor placed at row 5, column 7 stays there, so a failed set
// neither resizes nor clears the console.
TEST_F(ModeSet, WithNoDriverAbleToStartTheProgramIsLeftInTextModeWithTheConsoleUntouched) {
    ASSERT_EQ(gfx_screen(12, 0, 0, 0, 0), 0);
    unsetenv("VORAV");
    mode_set_driver_list(NO_DRIVERS);
    ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 1);
    EXPECT_EQ(rt_get_error(), 1);
    EXPECT_EQ(gfx_state(), nullptr);
    EXPECT_TRUE(hooks_empty());

    // The console keeps its cursor: a failed set neither resizes nor clears it.
    rt_move_cursor(5, 7, -1);
    mode_set_driver_list(FAKE_LIST);  // every fake init fails
    ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 1);
    EXPECT_EQ(rt_cursor_row(), 5);
    EXPECT_EQ(rt_cursor_col(), 7);
    EXPECT_EQ(RecordingDriver::tries.size(), 8u) << "two drivers, two rates, two passes";
    EXPECT_TRUE(hooks_empty());
}

// Framebuffers that cannot be made fail the same way. For scale, 65535 × 65535 × 4 bytes is about
// 17 GB for one page, and 1280 × 1024 × 4 × 1000 is about 5.2 GB.
TEST_F(ModeSet, FramebuffersThatCannotBeMadeFailAndLeaveTextMode) {
    struct Case {
        int width, height, depth, pages;
    } cases[] = {
        {100000, 100000, 32, 1},  // wider than a mode row can hold
        {65535, 65535, 32, 1},    // 17 GB: beyond the byte range of a page
        {1280, 1024, 32, 1000},   // 5 GB over all pages
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pages " << c.pages);
        ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 0);
        EXPECT_EQ(gfx_screen_sized(c.width, c.height, c.depth, c.pages, 0, 0), 1);
        EXPECT_EQ(rt_get_error(), 1);
        EXPECT_EQ(gfx_state(), nullptr);
        EXPECT_TRUE(hooks_empty());
    }
    EXPECT_EQ(gfx_screen(21, 32, 1000, 0, 0), 1);
    EXPECT_EQ(gfx_state(), nullptr);
}

// Reads the macros compilers define when AddressSanitizer or ThreadSanitizer is built in.
bool under_sanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

// The first field of /proc/self/statm is the process's total size in pages, and multiplying it by
// the page size gives bytes.
long address_space_in_use() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

// Sets a 4-page mode with room in the address space for about one and a
// half pages: the pages already made must be freed and text mode reached.
[[noreturn]] void set_mode_beyond_the_address_space() {
    // One page is 4000 × 4000 × 4 = 64,000,000 bytes. The soft limit allows current use plus 1.5
    // pages, so the four pages cannot all be made.
    constexpr long PAGE_BYTES = 4000L * 4000 * 4;
    rlimit limit{static_cast<rlim_t>(address_space_in_use() + PAGE_BYTES + PAGE_BYTES / 2), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    int result = gfx_screen_sized(4000, 4000, 32, 4, 0, 0);
    // The child exits 0 only if the set returned 1, left no state and emptied the hooks.
    std::exit(result == 1 && !gfx_state() && hooks_empty() ? 0 : 1);
}

// Sanitizers reserve vast address ranges, so a limit on the address space
// cannot be used under them.
TEST_F(ModeSet, AnAllocationFailingHalfWayIsUndoneCleanly) {
    if (under_sanitizer()) GTEST_SKIP() << "address-space limit not usable under a sanitizer";
    // EXPECT_EXIT runs this in a child process, so the address-space limit never reaches the other
    // tests.
    EXPECT_EXIT(set_mode_beyond_the_address_space(), testing::ExitedWithCode(0), "");
}

// Without a name, each listed driver is tried at the requested rate 75 and then at 0, first
// windowed and then in full screen. Each failed init costs one exit call.
TEST_F(ModeSet, DriverPassesTryTheNamedDriverFirstAndFlipFullScreenLast) {
    DriverRequest request{"t", 320, 400, 8, 75};
    auto sequence = [] {
        std::vector<std::string> s;
        for (const auto &t : RecordingDriver::tries)
            s.push_back(t.driver + "@" + std::to_string(t.refresh_rate) + (t.flags & SF_FULL_SCREEN ? "F" : ""));
        return s;
    };
    using V = std::vector<std::string>;

    EXPECT_EQ(choose_driver(FAKE_LIST, nullptr, request, 0), nullptr);
    EXPECT_EQ(sequence(), (V{"Alpha@75", "Alpha@0", "Beta@75", "Beta@0", "Alpha@75F", "Alpha@0F", "Beta@75F",
                             "Beta@0F"}));
    EXPECT_EQ(RecordingDriver::exits.size(), 8u) << "exit after every failed init";

    RecordingDriver::reset();
    // A name matched in any letter case is tried first. With SF_FULL_SCREEN requested, the eight
    // full-screen tries come before the four windowed ones.
    EXPECT_EQ(choose_driver(FAKE_LIST, "bEtA", request, SF_FULL_SCREEN), nullptr);
    EXPECT_EQ(sequence(), (V{"Beta@75F", "Beta@0F", "Alpha@75F", "Alpha@0F", "Beta@75F", "Beta@0F", "Beta@75F",
                             "Beta@0F", "Alpha@75", "Alpha@0", "Beta@75", "Beta@0"}));

    RecordingDriver::reset();
    RecordingDriver::accepting = FAKE_B;
    RecordingDriver::accepted_rate = 0;
    // A name that is not in the list is ignored. Beta accepting at rate 0 ends the search, so Beta
    // gets one exit for its failed 75 try and Alpha gets two.
    EXPECT_EQ(choose_driver(FAKE_LIST, "Gamma", request, 0), &DriverB::record);
    EXPECT_EQ(sequence(), (V{"Alpha@75", "Alpha@0", "Beta@75", "Beta@0"}));
    EXPECT_EQ(RecordingDriver::exits, (std::vector<std::string>{"Alpha", "Alpha", "Beta"}));
}

TEST_F(ModeSet, TheChosenDriverGetsTheTitleDisplayHeightAndFlags) {
    // Mode 2 has 200 rows, each shown twice, so the driver is asked for 640 × 400. It receives the
    // caller's flags plus SF_NO_TOGGLE and SF_BORDERLESS, and SF_ALPHA_BLEND turns on
    // GS_ALPHA_DRAW.
    ASSERT_EQ(set_mode_on_fake(2, 0, 0, SF_COLOR_KEYED | SF_ALPHA_BLEND), 0);
    ASSERT_EQ(RecordingDriver::tries.size(), 1u);
    const auto &t = RecordingDriver::tries[0];
    EXPECT_EQ(t.width, 640);
    EXPECT_EQ(t.height, 400) << "display lines: 200 rows shown twice";
    EXPECT_EQ(t.depth, 1);
    EXPECT_EQ(t.flags, SF_COLOR_KEYED | SF_ALPHA_BLEND | SF_NO_TOGGLE | SF_BORDERLESS);
    EXPECT_EQ(RecordingDriver::last_title, "test_gfx_core") << "the program's name without extension";
    EXPECT_EQ(state().driver, &DriverA::record);
    EXPECT_TRUE(state().flags & GS_ALPHA_DRAW);
    EXPECT_EQ(state().flags & GS_OPENGL, 0u);

    // The old driver stops before the next mode is built.
    RecordingDriver::exits.clear();
    // Setting text mode calls the running driver's exit exactly once.
    ASSERT_EQ(gfx_screen(0, 0, 0, 0, 0), 0);
    EXPECT_EQ(RecordingDriver::exits, std::vector<std::string>{"Alpha"});
}

// The title is cut to 127 bytes before it reaches the driver and gfx_window_title. A later mode
// set passes the stored title on, and nullptr clears it to an empty string.
TEST_F(ModeSet, WindowTitleKeepsAtMost127BytesAndReachesTheRunningDriver) {
    ASSERT_EQ(set_mode_on_fake(13), 0);
    std::string long_title(200, 'x');
    gfx_set_window_title(rt_str_from_literal(long_title.data(), static_cast<int32_t>(long_title.size())));
    EXPECT_EQ(RecordingDriver::last_title, std::string(127, 'x'));
    EXPECT_EQ(std::string(gfx_window_title()), std::string(127, 'x'));
    gfx_set_window_title(rt_str_from_cstr("demo"));
    EXPECT_EQ(RecordingDriver::last_title, "demo");
    ASSERT_EQ(gfx_screen(13, 0, 0, 0, 0), 0);
    EXPECT_EQ(RecordingDriver::last_title, "demo") << "a chosen title outlives mode sets";
    gfx_set_window_title(nullptr);
    EXPECT_EQ(std::string(gfx_window_title()), "");
}

// The mode is set first, so a refused mode returns 1. On a one-page mode the page request is
// ignored and 0 is returned.
TEST_F(ModeSet, PagesShortcutSetsTheModeThenThePages) {
    EXPECT_EQ(gfx_screen_pages(13, 0, 0), 0);
    EXPECT_EQ(state().mode_num, 13);
    EXPECT_EQ(gfx_screen_pages(4, 1, 1), 1);
    EXPECT_EQ(gfx_screen_pages(13, 1, 1), 0) << "one page only: the request is ignored, previous pages 0/0";
    EXPECT_EQ(state().visible_page, 0);
}

// At program end the graphics exit handler stops the driver (and so the
// display); the driver's exit is the last thing the child process says.
int accept_any(const char *, int, int, int, int, int) { return 0; }
// Writes the line that the EXPECT_EXIT below looks for in the child's stderr.
void announce_exit() { std::fputs("display closed\n", stderr); }
const GfxDriver closing_driver{"Closing", accept_any, announce_exit};
const GfxDriver *const CLOSING_LIST[] = {&closing_driver, nullptr};

TEST_F(ModeSet, ExitHandlerClosesTheDisplayAtProgramEnd) {
    // The child sets a mode on the closing driver and exits without leaving graphics mode. The
    // message can only appear if an exit handler stops the driver at program end.
    EXPECT_EXIT(
        {
            unsetenv("VORAV");
            mode_set_driver_list(CLOSING_LIST);
            if (gfx_screen(12, 0, 0, 0, 0) != 0) std::exit(1);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "display closed");
}

}  // namespace

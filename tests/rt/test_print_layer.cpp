/*
 * Tests the print layer above the hooks through a FakeConsole. The runtime's print calls format
 * their items and hand bytes to the fake, whose printed record shows exactly what was sent, while
 * rt_console_device's column shows where the layer believes the cursor is. Print zones are 14
 * columns wide. With a line width of at least 14, a zone that would leave fewer than 14 columns
 * ends the line instead. Each test starts from column 0 with an 80-column line, set in SetUp after
 * the console has installed its hooks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fake_console.h"
#include "rt/runtime.h"
#include "vq/vq.h"

using namespace vq;

namespace {

// The screen record starts each test on column 0 with an 80-column line.
class PrintLayer : public testing::Test {
protected:
    // Built before SetUp runs, so the hooks already point at this console when the device is
    // initialised. TearDown puts the width back so that a case which changed it does not carry
    // over.
    FakeConsole console{80, 25};
    void SetUp() override {
        rt_console_device_init();
        rt_console_device().column = 0;
        rt_console_device().line_width = 80;
    }
    void TearDown() override { rt_console_device().line_width = 80; }

    void print(const char *s, int flags) { rt_print_string(rt_str_from_cstr(s), flags); }
};

TEST_F(PrintLayer, ZoneFlagPadsToTheNextZoneOrEndsTheLine) {
    struct Case {
        int column;  // 0-based, before the item
        int line_width;
        std::string expected;
    };
    const Case cases[] = {
        {9, 80, std::string(5, ' ')},    // column 10 pads to column 15
        {0, 80, std::string(14, ' ')},   // a zone start moves to the next one
        {14, 80, std::string(14, ' ')},
        {55, 80, std::string(1, ' ')},   // column 57 still starts a zone
        {56, 80, "\r\n"},                // column 71 would leave fewer than 14
        {69, 0, std::string(1, ' ')},    // no line width: zones go on
        {20, 13, std::string(8, ' ')},   // a width under 14 never ends lines
    };
    // An empty item shows the padding alone. From column 9, the next stop at 14 takes 5 spaces.
    // Column 56 is already a stop, so the next one is 70; 80 - 70 leaves 10 columns, so the line
    // ends instead.
    for (const Case &c : cases) {
        rt_console_device().column = c.column;
        rt_console_device().line_width = c.line_width;
        console.printed.clear();
        print("", VQ_PRINT_ZONE);
        EXPECT_EQ(console.printed, c.expected) << c.column << " / " << c.line_width;
    }
}

TEST_F(PrintLayer, ZonesKnowTheLineWidthBeforeAnythingElseSetItUp) {
    rt_console_device() = ConsoleDevice{};  // as at start-up: nothing initialised
    // From a zeroed device the 60 dashes end on column 60. The next stop, 70, leaves 10 of 80
    // columns, so the line end shows that the width of 80 was known anyway.
    print(std::string(60, '-').c_str(), VQ_PRINT_ZONE);
    EXPECT_EQ(console.printed, std::string(60, '-') + "\r\n");
}

TEST_F(PrintLayer, ColumnFollowsEveryWrite) {
    // Trace: abc pads to 14, and de pads from 16 to 28. The tab after x at 28 counts to the stop
    // at 32, though it is sent as one byte. The carriage return goes back to 0 before q, and the
    // 85 w's wrap after 80.
    print("abc", VQ_PRINT_ZONE);
    EXPECT_EQ(rt_console_column(), 14);
    print("de", VQ_PRINT_ZONE);
    EXPECT_EQ(rt_console_column(), 28);
    print("x\ty", 0);
    EXPECT_EQ(rt_console_column(), 33);  // the tab went to column 32
    print("z\rq", 0);
    EXPECT_EQ(rt_console_column(), 1);
    print("abc", VQ_PRINT_LINE_END);
    EXPECT_EQ(rt_console_column(), 0);
    print(std::string(85, 'w').c_str(), 0);
    EXPECT_EQ(rt_console_column(), 5) << "the line wrapped at its width";
    // The layer sends tabs and carriage returns as they are, and adds no break of its own inside
    // the 85 w's.
    EXPECT_EQ(console.printed, "abc" + std::string(11, ' ') + "de" + std::string(12, ' ') +
                                   "x\tyz\rqabc\r\n" + std::string(85, 'w'));
}

TEST_F(PrintLayer, BothLineEndFlagsEndTheLine) {
    // A line end wins over a zone: none of the three flag sets adds padding before "\r\n".
    for (int flags : {VQ_PRINT_LINE_END, VQ_PRINT_LINE_END_TOO, VQ_PRINT_LINE_END | VQ_PRINT_ZONE}) {
        console.printed.clear();
        print("ab", flags);
        EXPECT_EQ(console.printed, "ab\r\n") << flags;
        EXPECT_EQ(rt_console_column(), 0);
    }
}

TEST_F(PrintLayer, NumbersPrintShortestWithASignPlace) {
    struct Case {
        std::function<void()> print;
        const char *expected;
    };
    // Non-negative numbers get a space in the sign place, and every number gets a trailing space.
    // Floats print in their shortest form, so 0.1f is 0.1, and the smallest int64 prints without
    // overflow.
    const Case cases[] = {
        {[] { rt_print_int(5, 0); }, " 5 "},
        {[] { rt_print_int(-17, 0); }, "-17 "},
        {[] { rt_print_int(0, 0); }, " 0 "},
        {[] { rt_print_int(std::numeric_limits<int64_t>::min(), 0); }, "-9223372036854775808 "},
        {[] { rt_print_single(0.1f, 0); }, " 0.1 "},
        {[] { rt_print_single(-2.5f, 0); }, "-2.5 "},
        {[] { rt_print_double(1.0 / 3.0, 0); }, " 0.3333333333333333 "},
        {[] { rt_print_double(1e20, 0); }, " 1e+20 "},
        {[] { rt_print_double(std::numeric_limits<double>::infinity(), 0); }, " inf "},
        {[] { rt_print_double(std::nan(""), 0); }, " nan "},
    };
    for (const Case &c : cases) {
        console.printed.clear();
        c.print();
        EXPECT_EQ(console.printed, c.expected);
    }
    rt_console_device().column = 0;
    console.printed.clear();
    rt_print_int(42, VQ_PRINT_ZONE);
    // " 42 " takes four columns, so the zone pads 10 more to reach 14.
    EXPECT_EQ(console.printed, " 42 " + std::string(10, ' '));
}

TEST_F(PrintLayer, TemporaryStringIsReleased) {
    StringDescriptor *temp = rt_str_alloc_temp(nullptr, 2);
    ASSERT_NE(temp, nullptr);
    temp->data[0] = 'o';
    temp->data[1] = 'k';
    rt_print_string(temp, 0);
    EXPECT_EQ(console.printed, "ok");
    // rt_print_string gave the temporary back itself, so a second release is refused.
    EXPECT_EQ(rt_str_release_temp(temp), -1) << "already back in the pool";
}

TEST_F(PrintLayer, WideStringsCountSurrogatePairsAsOneColumn) {
    static std::u16string seen;
    seen.clear();
    rt_hooks().print_wide = [](const uint16_t *t, int32_t n, int) { seen.append(t, t + n); };
    const uint16_t text[] = {'a', 0xD83D, 0xDE00, 'b'};
    rt_print_string_wide(text, 4, VQ_PRINT_ZONE);
    EXPECT_EQ(seen, (std::u16string{'a', 0xD83D, 0xDE00, 'b'}));
    // The wide text goes out through print_wide but counts only three columns, the surrogate pair
    // as one. The zone padding of 11 then goes out through the narrow hook.
    EXPECT_EQ(console.printed, std::string(11, ' '));
    EXPECT_EQ(rt_console_column(), 14);
}

TEST_F(PrintLayer, CursorPlacementChecksItsArguments) {
    // The text view covers rows 5 to 10. A row of 0 or a column of 0 keeps the current one, and
    // the column may reach the line width of 80.
    ASSERT_EQ(rt_text_view(5, 10, 0), 5 + (10 << 16));
    console.row = 6;
    console.col = 3;
    struct Case {
        int row, column;
        bool accepted;
    };
    const Case cases[] = {
        {4, 1, false}, {11, 1, false}, {-1, 1, false}, {5, 0, true}, {10, 80, true},
        {7, 81, false}, {7, -2, false}, {0, 5, true},
    };
    for (const Case &c : cases) {
        console.row = 6;
        console.col = 3;
        rt_console_device().column = 3;
        int result = rt_move_cursor(c.row, c.column, -1);
        EXPECT_EQ(rt_get_error(), c.accepted ? VQ_OK : VQ_ERR_FAILED) << c.row << "," << c.column;
        if (c.accepted) {
            EXPECT_EQ(console.row, c.row ? c.row - 1 : 6);
            EXPECT_EQ(console.col, c.column ? c.column - 1 : 3);
            EXPECT_EQ(rt_console_column(), c.column ? c.column - 1 : 3);
            // The fake's result holds the 1-based row above the column in its low 16 bits; bit 16
            // carries the old visibility, hence the mask.
            EXPECT_EQ(result & 0xFFFF, ((console.row + 1) << 8) | (console.col + 1));
        } else {
            // A refused placement returns 0 and moves neither the console nor the layer's column.
            EXPECT_EQ(result, 0);
            EXPECT_EQ(console.row, 6);
            EXPECT_EQ(console.col, 3);
            EXPECT_EQ(rt_console_column(), 3);
        }
    }
}

}  // namespace

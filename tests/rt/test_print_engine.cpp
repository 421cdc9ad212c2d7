/*
 * Checks print_text and print_text_wide directly on a CellScreen, with no hooks in between. Each
 * test builds a TextDevice for a view, prints, and compares the cells, the logged writes and
 * scrolls, and the cursor the engine leaves in the device. The logs show how the engine cuts
 * output into runs and when it scrolls. They also show how a full bottom row leaves the cursor one
 * row below the view, with the line feed still owed.
 */
#include <gtest/gtest.h>

#include <string>

#include "cell_screen.h"
#include "rt/bell.h"
#include "rt/print_engine.h"

using namespace vq;

namespace {

// Tests pass 0 as newline_returns to make a line feed keep the column.
void print(TextDevice &d, const std::string &s, int newline_returns = NEWLINE_RETURNS) {
    print_text(&d, s.data(), static_cast<int32_t>(s.size()), newline_returns);
}

// Control characters and tab stops on a 20 x 4 view whose left edge is
// column `left`; each case starts at (start_col, row 1).
TEST(PrintEngine, ControlCharactersAndTabStops) {
    struct Case {
        const char *name;
        int left, start_col;
        std::string text;
        int newline_returns;
        const char *row1, *row2;
        int end_col, end_row;
    };
    const Case cases[] = {
        {"tab after A puts B on column 8", 0, 0, "A\tB", 1, "A       B...........", "....................", 9, 1},
        {"tab on a stop moves a full 8", 0, 8, "\tB", 1, "........        B...", "....................", 17, 1},
        {"tab in column 7 is one space", 0, 7, "\tB", 1, "....... B...........", "....................", 9, 1},
        {"tab stops count from the view's left", 3, 3, "A\tB", 1, "...A       B........", "....................", 12, 1},
        {"backspace at the left edge stays", 2, 2, "\b\bX", 1, "..X.................", "....................", 3, 1},
        {"backspace alone at the left edge stays", 2, 2, "\b", 1, "....................", "....................", 2, 1},
        {"backspace moves left without erasing", 0, 0, "AB\bC", 1, "AC..................", "....................", 2, 1},
        {"carriage return keeps the row", 2, 5, "ABC\rX", 1, "..X..ABC............", "....................", 3, 1},
        {"line feed returns to the view's left", 2, 5, "AB\nC", 1, ".....AB.............", "..C.................", 3, 2},
        {"line feed without return keeps the column", 0, 5, "AB\nC", 0, ".....AB.............", ".......C............", 8, 2},
        {"bytes 11 and 12 are characters", 0, 0, "\x0b\x0c", 1, "\x0b\x0c..................", "....................", 2, 1},
    };
    // For the view starting at column 3, A lands on 3 and the cursor moves to 4. Stops lie 8 apart
    // counted from the view's left, so the next stop is 11; B lands there and the cursor ends on
    // 12.
    for (const Case &c : cases) {
        CellScreen s(20, 4);
        TextDevice d = s.device(c.left, 0, 19, 3, c.start_col, 1);
        print(d, c.text, c.newline_returns);
        EXPECT_EQ(s.row(1), c.row1) << c.name;
        EXPECT_EQ(s.row(2), c.row2) << c.name;
        EXPECT_EQ(d.cursor_col, c.end_col) << c.name;
        EXPECT_EQ(d.cursor_row, c.end_row) << c.name;
        EXPECT_TRUE(s.scrolls.empty()) << c.name;
    }
}

TEST(PrintEngine, BytesAbove127ArePrintable) {
    CellScreen s(10, 2);
    TextDevice d = s.device(0, 0, 9, 1, 0, 0);
    // The three bytes are high bytes, not control codes: they go out in a single run with the same
    // unit values.
    const char text[] = {static_cast<char>(0x87), static_cast<char>(0x8A), static_cast<char>(0xFF)};
    print_text(&d, text, 3, NEWLINE_RETURNS);
    ASSERT_EQ(s.writes.size(), 1u);
    EXPECT_EQ(s.writes[0].units, (std::u16string{0x87, 0x8A, 0xFF}));
}

TEST(PrintEngine, FullBottomRowScrollsOnlyBeforeTheNextByte) {
    CellScreen s(10, 3);
    TextDevice d = s.device(0, 0, 9, 2, 0, 2);
    print(d, "0123456789");
    EXPECT_TRUE(s.scrolls.empty());
    EXPECT_EQ(d.cursor_col, 0);
    EXPECT_EQ(d.cursor_row, 3);  // one row below the view, owed

    // The next byte first scrolls the view by one, so X lands at column 0 of row 2, and the rest
    // of that row shows the blanks the scroll left.
    print(d, "X");
    ASSERT_EQ(s.scrolls.size(), 1u);
    EXPECT_EQ(s.scrolls[0].lines, 1);
    EXPECT_EQ(s.row(1), "0123456789");
    EXPECT_EQ(s.row(2), "X         ");
    EXPECT_EQ(d.cursor_col, 1);
    EXPECT_EQ(d.cursor_row, 2);
}

TEST(PrintEngine, LineFeedAfterAFullLineLeavesAnEmptyLine) {
    CellScreen s(10, 5);
    TextDevice d = s.device(0, 0, 9, 4, 0, 0);
    // The full line leaves the cursor at row 1, column 0, and the line feed then moves it on to
    // row 2, so row 1 stays untouched.
    print(d, "0123456789\nA");
    EXPECT_EQ(s.row(0), "0123456789");
    EXPECT_EQ(s.row(1), "..........");
    EXPECT_EQ(s.row(2), "A.........");
}

TEST(PrintEngine, PrintEndingWithAMoveBelowTheViewScrollsOnce) {
    CellScreen s(10, 4);
    TextDevice d = s.device(0, 1, 9, 2, 0, 2);
    // The view is rows 1 to 2. From row 2 the three line feeds end on row 5, three below the
    // bottom, and the engine scrolls once by all three.
    print(d, "AB\n\n\n");
    ASSERT_EQ(s.scrolls.size(), 1u);
    const CellScreen::Scroll expected{0, 1, 9, 2, 3};
    EXPECT_EQ(s.scrolls[0].top, expected.top);
    EXPECT_EQ(s.scrolls[0].bottom, expected.bottom);
    EXPECT_EQ(s.scrolls[0].lines, expected.lines);
    EXPECT_EQ(d.cursor_row, 2);
    EXPECT_EQ(d.cursor_col, 0);
}

TEST(PrintEngine, ViewWithoutBottomNeverScrolls) {
    CellScreen s(10, 30);
    TextDevice d = s.device(0, 0, 9, -1, 0, 0);
    // With bottom -1 the rows are never bounded: 45 x's fill rows 0 to 3 and five cells of row 4,
    // the line feeds reach row 7, and y leaves the cursor on column 1.
    print(d, std::string(45, 'x') + "\n\n\ny");
    EXPECT_TRUE(s.scrolls.empty());
    EXPECT_EQ(d.cursor_row, 7);
    EXPECT_EQ(d.cursor_col, 1);
    EXPECT_EQ(s.row(4), "xxxxx.....");
    EXPECT_EQ(s.row(7), "y.........");
}

TEST(PrintEngine, BellBeepsAndLeavesNoTrace) {
    static int rings = 0;
    rings = 0;
    beep_set_window_bell([] { ++rings; });
    CellScreen s(10, 2);
    TextDevice d = s.device(0, 0, 9, 1, 3, 0);
    // The bell is handled with no write and no cursor move, so A and B sit side by side from
    // column 3.
    print(d, "\a");
    print(d, "A\aB");
    beep_set_window_bell(nullptr);
    EXPECT_EQ(rings, 2);
    EXPECT_EQ(s.row(0), "...AB.....");
    EXPECT_EQ(d.cursor_col, 5);
}

TEST(PrintEngine, RunsHoldAtMost1024UnitsAndOneLine) {
    CellScreen s(3000, 1);
    TextDevice d = s.device(0, 0, 2999, -1, 0, 0);
    std::string text(2500, 'a');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    print(d, text);
    EXPECT_EQ(s.written_units(), 2500u);
    // Only the number of runs and the 1024-unit limit are checked; together they cover all 2500
    // units on one row.
    EXPECT_EQ(s.writes.size(), 3u);
    for (const auto &w : s.writes) EXPECT_LE(w.units.size(), 1024u);
    EXPECT_EQ(s.row(0).substr(0, 2500), text);

    CellScreen narrow(7, 2);
    TextDevice n = narrow.device(0, 0, 6, -1, 4, 0);
    // From column 4 of a 7-column view, the first run stops at the line end after "abc", and the
    // second fills the next row exactly.
    print(n, "abcdefghij");
    EXPECT_TRUE(narrow.checked_writes_fit);
    ASSERT_EQ(narrow.writes.size(), 2u);
    EXPECT_EQ(narrow.writes[0].units, u"abc");
    EXPECT_EQ(narrow.writes[1].units, u"defghij");
}

TEST(PrintEngine, MegabytesPrintInRunsAndEnd) {
    CellScreen s(80, 25);
    TextDevice d = s.device(0, 0, 79, 24, 0, 0);
    std::string text(80 * 52429, '#');  // 4 MiB and a little, whole lines
    text.back() = 'E';
    print(d, text);
    // Every run must stay within the right edge, even across tens of thousands of scrolls of the
    // 25-row view.
    EXPECT_TRUE(s.checked_writes_fit);
    EXPECT_EQ(s.written_units(), text.size());
    // The text ends on the last cell of a line: one line is owed, none is
    // scrolled for it.
    EXPECT_EQ(d.cursor_row, 25);
    EXPECT_EQ(d.cursor_col, 0);
    EXPECT_EQ(s.row(24).back(), 'E');
}

TEST(PrintEngine, FailedWriteStopsThePrint) {
    CellScreen s(5, 4);
    s.fail_after_writes = 1;
    TextDevice d = s.device(0, 0, 4, 3, 0, 0);
    // The first run "abcde" fills row 0 and succeeds. The second write is the one that fails, so
    // nothing reaches row 1 and no further write is made.
    print(d, "abcdefgh\nxyz");
    EXPECT_EQ(s.writes.size(), 1u);
    EXPECT_EQ(s.row(1), ".....");
    EXPECT_EQ(d.cursor_row, 1);  // after the last successful piece
    EXPECT_EQ(d.cursor_col, 0);
}

TEST(PrintEngine, CursorOutsideTheViewNeverWritesPastItsRightEdge) {
    CellScreen s(10, 3);
    TextDevice d = s.device(2, 0, 7, 2, 9, 0);
    // The cursor starts at column 9, right of the view's edge at 7. Instead of writing there, the
    // engine starts on the next row at the view's left, column 2, and the view's six cells of
    // width put g on row 2.
    print(d, "abcdefg");
    EXPECT_TRUE(s.checked_writes_fit);
    EXPECT_EQ(s.row(1), "..abcdef..");
    EXPECT_EQ(s.row(2), "..g.......");

    TextDevice empty = s.device(5, 0, 4, 2, 5, 0);  // right of left: no width
    // With left past right the view has no width: the print makes no write, so the count stays at
    // the first print's two.
    print(empty, "abc\tdef");
    EXPECT_EQ(s.writes.size(), 2u);
}

TEST(PrintEngine, WideFormExpandsTabsToWideSpaces) {
    CellScreen s(20, 2);
    TextDevice d = s.device(0, 0, 19, 1, 0, 0);
    // The tab from column 1 goes to the stop at 8 as seven spaces, inside the same run as both
    // symbols. The carriage return ends that run, and A starts a new one at column 0.
    const uint16_t text[] = {0x263A, '\t', 0x2603, '\r', 'A'};
    print_text_wide(&d, text, 5, NEWLINE_RETURNS);
    ASSERT_EQ(s.writes.size(), 2u);
    EXPECT_EQ(s.writes[0].units, (std::u16string{0x263A, ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0x2603}));
    EXPECT_EQ(s.writes[1].units, u"A");
    EXPECT_EQ(d.cursor_col, 1);
}

}  // namespace

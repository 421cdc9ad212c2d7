/*
 * Checks the text console of a graphics mode: the 80 x 30 grid of mode 12, printing with its
 * held-back wrap and scrolling, cursor placement, the text view that limits scrolling and
 * clearing, the clear modes, font choice by text size, screen reads at each colour depth,
 * dirty-row marking and wide-character printing. Each test starts from the TextConsole fixture and
 * checks both the stored cells and the pixels drawn for them.
 */
#include <cstring>
#include <string>
#include <vector>

#include "gfx/console/text_cells.h"
#include "gfx/core/internal_data.h"
#include "text_console_support.h"

using namespace vq;

namespace {

// The 640 x 480 screen of mode 12 divided by 8 x 16 cells gives 80 columns and 30 rows.
TEST_F(TextConsole, Mode12HasEightyByThirtyCellsOfTheTallFont) {
    int cols = 0, rows = 0;
    rt_get_text_size(&cols, &rows);
    EXPECT_EQ(cols, 80);
    EXPECT_EQ(rows, 30);
    EXPECT_EQ(state().font, &font_8x16);
    EXPECT_EQ(rt_cursor_row(), 1);
    EXPECT_EQ(rt_cursor_col(), 1);
}

// In the 4-bit mode, colour flag 1 packs the foreground with the background times 16: 14 + 1 * 16
// = 30.
TEST_F(TextConsole, GlyphsAreOpaqueInTheContextColours) {
    GfxContext *ctx = current_context();
    ctx->fore_color = 14;
    ctx->back_color = 1;
    rt_move_cursor(2, 3, -1);
    print("A\x82");
    EXPECT_TRUE(cell_shows(3, 2, 'A', 14, 1));
    EXPECT_TRUE(cell_shows(4, 2, 0x82, 14, 1));
    EXPECT_TRUE(cell_shows(5, 2, ' ', 15, 0)) << "the next cell is untouched";
    EXPECT_EQ(rt_read_screen(3, 2, 0), 'A');
    EXPECT_EQ(rt_read_screen(4, 2, 0), 0x82) << "characters above 127 read back unsigned";
    EXPECT_EQ(rt_read_screen(3, 2, 1), 14 + 1 * 16);
}

// Filling row 30 leaves the cursor on column 80 with a wrap pending; only the next character
// scrolls, moving "upper" from row 29 to row 28 and placing "B" at row 30, column 1.
TEST_F(TextConsole, FullBottomRowWaitsForTheNextPrintToScroll) {
    rt_move_cursor(29, 1, -1);
    print("upper");
    rt_move_cursor(30, 1, -1);
    print(std::string(80, 'x'));
    EXPECT_EQ(rt_cursor_row(), 30);
    EXPECT_EQ(rt_cursor_col(), 80);
    EXPECT_TRUE(state().flags & GS_WRAP_PENDING);
    EXPECT_EQ(cells(29, 5), "upper") << "nothing scrolled yet";

    print("B");
    EXPECT_FALSE(state().flags & GS_WRAP_PENDING);
    EXPECT_EQ(cells(28, 5), "upper");
    EXPECT_EQ(cells(29), std::string(80, 'x'));
    EXPECT_EQ(cells(30, 2), "B ");
    EXPECT_EQ(rt_cursor_row(), 30);
    EXPECT_EQ(rt_cursor_col(), 2);
    EXPECT_TRUE(cell_shows(1, 29, 'x', 15, 0)) << "pixels moved with the cells";
    EXPECT_TRUE(cell_shows(1, 30, 'B', 15, 0));
    EXPECT_TRUE(cell_shows(2, 30, ' ', 15, 0));
}

// An empty print leaves the pending wrap in place; only VQ_PRINT_SETTLE carries it out, scrolling
// the x's up to row 29.
TEST_F(TextConsole, OwedLineFeedIsSettledByAnEmptyPrintWithFlag8Only) {
    rt_move_cursor(30, 1, -1);
    print(std::string(80, 'x'));
    print("");
    EXPECT_TRUE(state().flags & GS_WRAP_PENDING);
    print("", VQ_PRINT_SETTLE);
    EXPECT_FALSE(state().flags & GS_WRAP_PENDING);
    EXPECT_EQ(cells(29, 3), "xxx");
    EXPECT_EQ(rt_cursor_row(), 30);
    EXPECT_EQ(rt_cursor_col(), 1);

    // Placing the cursor forgets the owed line feed.
    print(std::string(80, 'y'));
    // Moving the cursor drops the pending wrap, so "z" lands on row 10 with no scroll.
    rt_move_cursor(10, 1, -1);
    print("z");
    EXPECT_EQ(cells(29, 3), "xxx");
    EXPECT_EQ(cells(10, 1), "z");
}

// The result packs the row into the high byte and the column into the low byte: row 12, column 7
// gives 0x0C07 and row 30, column 80 gives 0x1E50.
TEST_F(TextConsole, MoveCursorPacksThePositionAndKeepsOutOfGridCoordinates) {
    struct Case {
        int row, column, result, cursor_row, cursor_col;
    };
    const Case cases[] = {
        {3, 5, 0x0305, 3, 5},
        {0, 7, 0x0307, 3, 7},     // row 0 keeps the row
        {12, -4, 0x0C07, 12, 7},  // a negative column keeps the column
        {31, 81, 0x0C07, 12, 7},  // outside the grid: both kept
        {30, 80, 0x1E50, 30, 80},
    };
    // The cases run in order, and each kept coordinate is the one the previous case left.
    for (const Case &c : cases) {
        EXPECT_EQ(gfx_move_cursor(c.row, c.column, 1), c.result) << c.row << "," << c.column;
        EXPECT_EQ(rt_cursor_row(), c.cursor_row);
        EXPECT_EQ(rt_cursor_col(), c.cursor_col);
        // rt_console_column is 0-based, one less than the cursor column.
        EXPECT_EQ(rt_console_column(), c.cursor_col - 1) << "the print column follows";
    }
}

// Each row r starts with "row" followed by r before the view is set.
TEST_F(TextConsole, TextViewScrollsOnlyItsRowsAndClearsOnlyThemWithoutArgument) {
    for (int r = 1; r <= 30; ++r) {
        rt_move_cursor(r, 1, -1);
        print("row" + std::to_string(r));
    }
    // The result packs the first row into the low bits and the last into bits 16 and up.
    ASSERT_EQ(rt_text_view(5, 10, 1), 5 + (10 << 16));
    rt_move_cursor(10, 1, -1);
    // The line feed on row 10 scrolls only rows 5 to 10: "row5" is lost, row 5 now shows "row6",
    // and rows 4 and 11 stay.
    print("\nnew");
    EXPECT_EQ(cells(4, 4), "row4");
    EXPECT_EQ(cells(5, 4), "row6");
    EXPECT_EQ(cells(9, 5), "row10");
    EXPECT_EQ(cells(10, 4), "new ");
    EXPECT_EQ(cells(11, 5), "row11");
    EXPECT_TRUE(cell_shows(1, 11, 'r', 15, 0));

    // Without an argument and with a text view set, only rows 5 to 10 are cleared and the cursor
    // goes to row 5.
    rt_clear_screen(VQ_CLEAR_NO_ARGUMENT);
    EXPECT_EQ(cells(4, 4), "row4");
    for (int r = 5; r <= 10; ++r) EXPECT_EQ(cells(r, 4), "    ") << r;
    EXPECT_TRUE(cell_shows(1, 5, ' ', 15, 0));
    EXPECT_EQ(cells(11, 5), "row11");
    EXPECT_EQ(rt_cursor_row(), 5);
    EXPECT_EQ(rt_cursor_col(), 1);

    rt_move_cursor(8, 20, -1);
    rt_clear_screen(0);
    EXPECT_EQ(cells(1, 4), "    ");
    EXPECT_EQ(cells(30, 5), "     ");
    EXPECT_TRUE(cell_shows(1, 30, ' ', 15, 0));
    EXPECT_EQ(rt_cursor_row(), 5) << "mode 0 also goes to the text view's first row";
    EXPECT_EQ(rt_console_column(), 0);
}

// Counts the nonzero pixels in the rectangle, both corners included.
int lit_pixels(int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += screen_pixel(x, y) != 0;
    return n;
}

TEST_F(TextConsole, ClearModes) {
    print("keep");
    GfxContext *ctx = current_context();
    rt_move_cursor(5, 10, -1);
    // Clears the pixels of the whole screen but keeps the cells and the cursor; the last point
    // becomes the centre, 320, 240.
    rt_clear_screen(1);  // the graphics view: the whole screen, cells untouched
    EXPECT_EQ(lit_pixels(0, 0, 639, 479), 0);
    EXPECT_EQ(cells(1, 4), "keep");
    EXPECT_EQ(rt_cursor_row(), 5);
    EXPECT_EQ(ctx->last_x, 320.0f);
    EXPECT_EQ(ctx->last_y, 240.0f);

    // "MORE" on row 7 spans pixel rows 96-111; the view takes rows 100-149.
    rt_move_cursor(7, 14, -1);
    print("MORE");
    // Sets the graphics view to x 100 to 199 and y 100 to 149.
    set_view(100, 100, 199, 149, 0, 0, COLOR_ABSENT | COLOR2_ABSENT);
    // Measured before the clear, since these pixels of "MORE" lie above the view and must survive
    // it.
    int above_view = lit_pixels(104, 96, 135, 99);
    ASSERT_GT(lit_pixels(104, 100, 135, 111), 0);
    // Clearing the dirty rows first makes only the rows touched by the clear show as dirty.
    std::memset(state().dirty, 0, static_cast<size_t>(state().height));
    // With a graphics view set, only its pixels are cleared, the cells keep "MORE", the last point
    // becomes the view centre 150, 125, and exactly rows 100 to 149 are marked dirty.
    rt_clear_screen(VQ_CLEAR_NO_ARGUMENT);  // a view was set: only the view
    EXPECT_EQ(lit_pixels(100, 100, 199, 149), 0);
    EXPECT_EQ(lit_pixels(104, 96, 135, 99), above_view);
    EXPECT_EQ(cells(7, 17), std::string(13, ' ') + "MORE");
    EXPECT_EQ(ctx->last_x, 150.0f);
    EXPECT_EQ(ctx->last_y, 125.0f);
    EXPECT_EQ(state().dirty[99], 0);
    EXPECT_EQ(state().dirty[100], 1);
    EXPECT_EQ(state().dirty[149], 1);
    EXPECT_EQ(state().dirty[150], 0);

    // Mode 2 clears the cells and returns the cursor to row 1.
    rt_clear_screen(2);
    EXPECT_EQ(cells(7, 17), std::string(17, ' '));
    EXPECT_EQ(rt_cursor_row(), 1);
}

TEST_F(TextConsole, TextSizePicksTheFontOrChangesNothing) {
    print("old text");
    // 640 / 100 gives cells 6 wide, for which no font exists, so text, font and size stay.
    EXPECT_EQ(gfx_text_size(100, 0), 80 | (30 << 16)) << "cells 6 wide have no font";
    EXPECT_EQ(state().font, &font_8x16);
    EXPECT_EQ(cells(1, 8), "old text");
    EXPECT_EQ(gfx_text_size(0, 0), 80 | (30 << 16));

    rt_move_cursor(10, 10, -1);
    // 480 / 60 gives cells 8 high, which picks the 8 x 8 font and clears the grid; the result
    // still holds the size from before the call, 80 x 30.
    EXPECT_EQ(gfx_text_size(80, 60), 80 | (30 << 16));
    EXPECT_EQ(state().font, &font_8x8);
    EXPECT_EQ(state().text_cols, 80);
    EXPECT_EQ(state().text_rows, 60);
    EXPECT_EQ(cells(1, 8), "        ") << "cleared";
    EXPECT_TRUE(cell_shows(1, 1, ' ', 15, 0));
    EXPECT_EQ(rt_cursor_row(), 1);
    EXPECT_EQ(rt_cursor_col(), 1);
    int first = 0, last = 0;
    rt_view_rows_get(&first, &last);
    // The text view's last row follows the new height.
    EXPECT_EQ(last, 60);

    rt_move_cursor(60, 1, -1);
    print("bottom");
    EXPECT_EQ(cells(60, 6), "bottom");
    EXPECT_TRUE(cell_shows(1, 60, 'b', 15, 0));

    // The cases run in order on the state each one leaves; a zero argument keeps that dimension.
    struct Case {
        int columns, rows;
        const FontInfo *font;
        int cols_after, rows_after;
    };
    const Case cases[] = {
        {0, 34, &font_8x14, 80, 34},  // 480 / 34 = 14
        {0, 30, &font_8x16, 80, 30},
        {75, 0, &font_8x16, 75, 30},  // 640 / 75 = 8
        {40, 0, &font_8x16, 75, 30},  // cells 16 wide: nothing
        {0, 40, &font_8x16, 75, 30},  // cells 12 high: nothing
    };
    for (const Case &c : cases) {
        gfx_text_size(c.columns, c.rows);
        EXPECT_EQ(state().font, c.font) << c.columns << "x" << c.rows;
        EXPECT_EQ(state().text_cols, c.cols_after);
        EXPECT_EQ(state().text_rows, c.rows_after);
    }
}

// A lone 255 keeps the glyph already in the cell and lights its last pixel row; bit gx of a font
// byte is pixel column gx.
TEST_F(TextConsole, UnderlineByteMarksTheCellsLastPixelRow) {
    print("A");
    rt_move_cursor(1, 1, -1);
    print("\xff");
    const FontInfo &font = *state().font;
    for (int gy = 0; gy < font.height - 1; ++gy) {
        uint8_t bits = font.data['A' * font.height + gy];
        for (int gx = 0; gx < 8; ++gx) ASSERT_EQ(pixel(gx, gy), (bits >> gx) & 1 ? 15u : 0u) << gx << "," << gy;
    }
    for (int gx = 0; gx < 8; ++gx) EXPECT_EQ(pixel(gx, font.height - 1), 15u);
    EXPECT_EQ(rt_read_screen(1, 1, 0), 255);
    EXPECT_EQ(rt_cursor_col(), 2);

    // Prints two 255 bytes after the underlined cell.
    print("\xff\xff");  // not alone: the glyph of 255 like any other byte
    EXPECT_TRUE(cell_shows(2, 1, 0xFF, 15, 0));
}

// Column comes first, row second; anything outside 1 to 80 and 1 to 30 reads as 0.
TEST_F(TextConsole, ReadScreenOutsideTheGridOrWithoutAModeGivesZero) {
    print("Q");
    for (auto [c, r] : std::vector<std::pair<int, int>>{{0, 1}, {81, 1}, {1, 0}, {1, 31}, {-5, -5}})
        EXPECT_EQ(rt_read_screen(c, r, 0), 0) << c << "," << r;
    EXPECT_EQ(rt_read_screen(1, 1, 0), 'Q');
    gfx_screen(0, 0, 0, 0, 0);
    EXPECT_EQ(gfx_read_screen(1, 1, 0), 0);
}

// Each case makes a new 64 x 32 screen: depth 4 packs fore + back * 16 and depth 8 fore + back *
// 256, while depths 16 and 32 give one colour with a full alpha byte, flag 2 picking the
// background. For 0x8410, red 10000 becomes 10000100 = 0x84.
TEST_F(TextConsole, ReadScreenColoursByDepth) {
    struct Case {
        int depth;
        uint32_t fore, back;
        int colour_flag;
        uint32_t expected;
    };
    const Case cases[] = {
        {4, 14, 1, 1, 14 + 16},
        {8, 200, 3, 1, 200 + 3 * 256},
        {16, 0xF800, 0x001F, 1, 0xFFFF0000},  // 5-6-5 red widened
        {16, 0xF800, 0x001F, 2, 0xFF0000FF},  // the background when asked
        {16, 0x8410, 0, 1, 0xFF848284},       // top bits repeated below
        {32, 0xFF123456, 0xFF654321, 1, 0xFF123456},
        {32, 0xFF123456, 0xFF654321, 2, 0xFF654321},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(gfx_screen_sized(64, 32, c.depth, 0, 0, 0), 0);
        GfxContext *ctx = current_context();
        ctx->fore_color = c.fore;
        ctx->back_color = c.back;
        print("w");
        EXPECT_EQ(static_cast<uint32_t>(rt_read_screen(1, 1, c.colour_flag)), c.expected) << c.depth;
        EXPECT_EQ(rt_read_screen(1, 1, 0), 'w');
    }
}

// Row 3 of a 16-pixel font spans pixel rows 32 to 47, and only those are marked dirty.
TEST_F(TextConsole, PrintMarksTheTouchedRowsOfTheVisiblePageDirty) {
    std::memset(state().dirty, 0, static_cast<size_t>(state().height));
    rt_move_cursor(3, 1, -1);
    print("dirt");
    for (int y = 0; y < state().height; ++y) EXPECT_EQ(state().dirty[y], y >= 32 && y < 48 ? 1 : 0) << y;
}

// 0x263A, the surrogate pair 0xD83D 0xDE00 and the lone 0xDBFF each become one "?", while 0xE9 is
// kept as one byte: six cells, cursor on column 7.
TEST_F(TextConsole, WidePrintTurnsOtherUnitsIntoQuestionMarks) {
    const uint16_t text[] = {'A', 0x263A, 0xD83D, 0xDE00, 0xE9, 'B', 0xDBFF};
    rt_print_wide(text, 7, 0);
    EXPECT_EQ(cells(1, 6), "A??\xe9" "B?");
    EXPECT_EQ(rt_cursor_col(), 7);
}

// A text view larger than the grid, or a cursor beyond it, is brought inside
// the grid; the sanitizer build proves that nothing is written outside.
TEST_F(TextConsole, ViewAndCursorOutsideTheGridStayInside) {
    gfx_move_cursor(20, 1, 1);
    print("top");
    // The stored view runs 0-based from row 20 to 200 and is brought inside the grid only when
    // printing.
    rt_view_rows_set(20, 200);  // rows 21 to 201 of a 30-row grid
    gfx_move_cursor(30, 1, 1);
    // 300 characters fill four rows and the two line feeds add two more, so five scrolls leave the
    // v's on rows 25 to 28.
    print(std::string(300, 'v') + "\n\n");
    EXPECT_EQ(cells(20, 3), "top") << "above the view";
    EXPECT_EQ(cells(25, 3), "vvv");
    EXPECT_EQ(cells(28, 3), "vvv");
    EXPECT_EQ(cells(29, 3), "   ");
    EXPECT_EQ(cells(30, 3), "   ");

    // Puts the cursor far beyond the grid; "edge" still ends with "e" in the last cell of row 29
    // and the rest at the start of row 30.
    state().cursor_x = 500;
    state().cursor_y = 90;
    print("edge");
    EXPECT_EQ(cells(29, 80).back(), 'e');
    EXPECT_EQ(cells(30, 4), "dge ");
    // The view rows are file-scope values in the runtime that last beyond this test, so they are
    // set back to unknown here.
    rt_view_rows_forget();
}

// 80003 characters make 1000 full rows plus "end", which ends on row 30 with the cursor on column
// 4.
TEST_F(TextConsole, LongPrintEnds) {
    std::string text(80 * 1000 + 3, '.');
    text.replace(text.size() - 3, 3, "end");
    print(text);
    EXPECT_EQ(cells(30, 4), "end ");
    EXPECT_EQ(cells(29, 2), "..");
    EXPECT_EQ(rt_cursor_col(), 4);
}

}  // namespace

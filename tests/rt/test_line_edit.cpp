/*
 * Drives rt_line_edit through a FakeConsole. Each test queues key codes, lets the editor run on an
 * owned string, then checks the text it returns together with the screen rows, the fake's cursor,
 * its sleep and visibility counters, and ran_dry. The fake hands keys out one at a time through
 * the hooks, and answers with Enter once the queue is empty. The cases cover the key table, the
 * bell, polling, vertical moves, wrapping on the screen or inside a text view, and the position
 * mark.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fake_console.h"
#include "rt/bell.h"
#include "vq/vq.h"

namespace {

// Plain keys go in as their byte values, extended ones through VQ_KEY_EXTENDED.
constexpr int LEFT = VQ_KEY_EXTENDED(0x4B), RIGHT = VQ_KEY_EXTENDED(0x4D);
constexpr int HOME = VQ_KEY_EXTENDED(0x47), END = VQ_KEY_EXTENDED(0x4F);
constexpr int UP = VQ_KEY_EXTENDED(0x48), DOWN = VQ_KEY_EXTENDED(0x50);
constexpr int DEL = VQ_KEY_EXTENDED(0x53);
constexpr int BS = 8, TAB = 9, ESC = 27, ENTER = 13;

// Edits `initial` with the keys and returns the string's text; the string
// is an owned (non-temporary) runtime string, as a caller would pass.
std::string edit(FakeConsole &console, const std::string &initial, const std::vector<int> &keys,
                 int show_position = 0) {
    StringDescriptor s{};
    rt_str_alloc(&s, static_cast<int32_t>(initial.size()));
    initial.copy(s.data, initial.size());
    // The keys are queued before the call because the editor pulls them through the hooks while it
    // runs.
    for (int k : keys) console.keys.push_back(k);
    rt_line_edit(&s, show_position);
    std::string out(s.data, static_cast<size_t>(VQ_STR_LENGTH(&s)));
    // The edited string must keep a NUL right after its last character, even when the edit changed
    // its length.
    EXPECT_EQ(s.data[VQ_STR_LENGTH(&s)], '\0');
    std::free(s.data);
    return out;
}

// The characters of s become key codes in order, followed by the extra keys in then.
std::vector<int> typed(const std::string &s, std::vector<int> then) {
    std::vector<int> keys(s.begin(), s.end());
    keys.insert(keys.end(), then.begin(), then.end());
    return keys;
}

// Each row0 shows '.' for cells never touched and ' ' where the editor blanked an old tail, as
// after Backspace or Escape. In the tab case, "ab" leaves position 2, so 6 spaces reach column 8.
TEST(LineEdit, EveryKeyOfTheTable) {
    struct Case {
        const char *name;
        std::string initial;
        std::vector<int> keys;
        std::string result;
        std::string row0;  // the screen row afterwards (20 columns)
    };
    const Case cases[] = {
        {"typing and Enter", "", typed("abc", {ENTER}), "abc", "abc................."},
        {"line feed ends too", "", typed("ab", {10, 'c', ENTER}), "ab", "ab.................."},
        {"starts at the end of the given text", "hello", typed("!", {ENTER}), "hello!", "hello!.............."},
        {"left then insert", "", typed("abc", {LEFT, LEFT, 'X', ENTER}), "aXbc", "aXbc................"},
        {"left stops at the start", "ab", {LEFT, LEFT, LEFT, 'X', ENTER}, "Xab", "Xab................."},
        {"right stops at the end", "ab", {HOME, RIGHT, RIGHT, RIGHT, 'X', ENTER}, "abX", "abX................."},
        {"home and end", "abc", {HOME, 'X', END, 'Y', ENTER}, "XabcY", "XabcY..............."},
        {"backspace deletes before and blanks the tail", "abc", {LEFT, BS, ENTER}, "ac", "ac ................."},
        {"backspace at the start does nothing", "ab", {HOME, BS, ENTER}, "ab", "ab.................."},
        {"delete takes the character at the position", "abc", {HOME, DEL, ENTER}, "bc", "bc ................."},
        {"escape deletes everything", "abc", {ESC, 'z', ENTER}, "z", "z  ................."},
        {"tab fills to the next multiple of 8", "ab", {TAB, 'c', ENTER}, "ab      c", "ab      c..........."},
        {"tab on a multiple of 8 inserts 8", "", {TAB, 'c', ENTER}, "        c", "        c..........."},
        {"bytes above 127 are characters", "", {0x82, 0xFF, ENTER}, "\x82\xff", "\x82\xff.................."},
        {"control and unknown keys are ignored", "a", {1, 7, VQ_KEY_EXTENDED(0x3B), VQ_KEY_CLOSE, ENTER}, "a", "a..................."},
    };
    // A fresh console per case starts the cursor at (0, 0) and points the hooks at itself. ran_dry
    // stays false only if the editor stopped at the case's own Enter or line feed.
    for (const Case &c : cases) {
        FakeConsole console(20, 5);
        EXPECT_EQ(edit(console, c.initial, c.keys), c.result) << c.name;
        EXPECT_EQ(console.line(0), c.row0) << c.name;
        EXPECT_EQ(console.col, static_cast<int>(c.result.size())) << c.name << ": cursor at the end";
        EXPECT_FALSE(console.ran_dry) << c.name;
    }
}

TEST(LineEdit, DeleteAtTheEndBeeps) {
    // Static so that the captureless lambda given to beep_set_window_bell can count. Delete at the
    // end of "ab" rings once; after Left it removes 'b' without a ring.
    static int rings = 0;
    rings = 0;
    beep_set_window_bell([] { ++rings; });
    FakeConsole console(20, 5);
    EXPECT_EQ(edit(console, "ab", {DEL, LEFT, DEL, ENTER}), "a");
    beep_set_window_bell(nullptr);
    EXPECT_EQ(rings, 1);
}

TEST(LineEdit, PollsEvery25msUntilAKeyIsThere) {
    FakeConsole console(20, 5);
    // With three idle answers before each of the two keys, the editor sleeps 25 ms after each
    // "no": 2 x 3 = 6 sleeps, 150 ms in all. Reading a key resets the fake's idle count.
    console.idle_polls_per_key = 3;
    EXPECT_EQ(edit(console, "", {'a', ENTER}), "a");
    EXPECT_EQ(console.sleeps, 6);
    EXPECT_EQ(console.sleep_ms_total, 6 * 25);
}

TEST(LineEdit, UpAndDownMoveByAScreenWidthWithinTheText) {
    FakeConsole console(10, 6);
    std::string text = "abcdefghijklmnopqrstuvwxy";  // 25 characters: rows 0-2
    // The cursor starts at the end, position 25. Up moves one screen width back to 15, so X
    // follows the fifteenth character and lands on row 1, column 5.
    EXPECT_EQ(edit(console, text, {UP, 'X', ENTER}), "abcdefghijklmnoXpqrstuvwxy");
    EXPECT_EQ(console.line(1), "klmnoXpqrs");
    EXPECT_EQ(console.line(2), "tuvwxy....");

    // After X the cursor is at 24. Up gives 14, then 4; a third Up would go below 0, so the cursor
    // stays and Y lands at position 4.
    FakeConsole second(10, 6);
    // From position 3, Down twice: 13, 23; a third would pass the end.
    EXPECT_EQ(edit(second, text, {HOME, RIGHT, RIGHT, RIGHT, DOWN, DOWN, DOWN, 'X', UP, UP, UP, 'Y', ENTER}),
              "abcdYefghijklmnopqrstuvwXxy");
}

// The edit starts on the bottom row of a 10 x 3 screen, so typing wraps and
// scrolls; later insertions must land on the cells where the text now is.
TEST(LineEdit, WrapsAndFollowsItsTextWhenTheScreenScrolls) {
    FakeConsole console(10, 3);
    console.row = 2;
    console.col = 4;
    std::string typed_text = "0123456789ABCDE";
    // The start row climbed from row 2 to row 0: one scroll when typing passed column 9, and one
    // more when the inserted x made the second row full.
    EXPECT_EQ(edit(console, "", typed(typed_text, {HOME, 'x', ENTER})), "x0123456789ABCDE");
    EXPECT_EQ(console.line(0), "....x01234");
    EXPECT_EQ(console.line(1), "56789ABCDE");
    // The text ends on the last cell of the bottom row, so putting the cursor
    // at its end scrolls once more.
    EXPECT_EQ(console.line(2), "          ");
    // After that last scroll the cursor sits at the start of the blank bottom row, just past the
    // text.
    EXPECT_EQ(console.row, 2);
    EXPECT_EQ(console.col, 0);

    // Given text that runs past the bottom row scrolls while it is printed.
    FakeConsole given(10, 3);
    given.row = 2;
    given.col = 7;
    // Printing "hello" from column 7 already wrapped and scrolled once, so Home must go back to
    // row 1, column 7; X then pushes "llo" onto the next row.
    EXPECT_EQ(edit(given, "hello", {HOME, 'X', ENTER}), "Xhello");
    EXPECT_EQ(given.line(1), ".......Xhe");
    EXPECT_EQ(given.line(2), "llo       ");
}

// The edit starts on the last row of a text view of rows 2 and 3: wrapping
// scrolls only the view, and the rows outside it are never written.
TEST(LineEdit, StaysInsideATextView) {
    FakeConsole console(10, 6);
    // The view is 1-based rows 2 to 3, which are screen rows 1 and 2 here. The result packs the
    // first row into the low 16 bits and the last row above them. The fake's destructor forgets
    // the view again.
    ASSERT_EQ(rt_text_view(2, 3, 1), 2 + (3 << 16));
    // Row 2 is the view's last row, so the eleventh character wraps and scrolls only rows 1 and 2.
    console.row = 2;
    EXPECT_EQ(edit(console, "", typed("abcdefghijKLM", {HOME, DEL, ENTER})), "bcdefghijKLM");
    EXPECT_EQ(console.line(0), "..........");
    EXPECT_EQ(console.line(1), "bcdefghijK");
    EXPECT_EQ(console.line(2), "LM        ");
    EXPECT_EQ(console.line(3), "..........");
    EXPECT_EQ(console.row, 2);
    EXPECT_EQ(console.col, 2);
}

TEST(LineEdit, ShowPositionMarksTheCellWhileWaiting) {
    FakeConsole console(20, 5);
    std::vector<std::string> seen;
    // The hook runs before each key is taken, so it sees the row as the editor left it while
    // waiting: the 0xFF mark at position 2 after "ab", then at position 1 after Left, with the old
    // mark cell printed back as a blank.
    console.on_key_read = [&](FakeConsole &c) { seen.push_back(c.line(0)); };
    EXPECT_EQ(edit(console, "ab", {LEFT, ENTER}, 1), "ab");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "ab\xff.................");
    EXPECT_EQ(seen[1], "a\xff .................");
    EXPECT_EQ(console.line(0), "ab .................");  // every mark printed back
    EXPECT_EQ(console.visible, 1);
}

TEST(LineEdit, HidesTheCursorWhilePrintingAndRestoresItsVisibility) {
    // At each key read the cursor is shown, whatever its visibility was before. Afterwards the
    // editor restores the old value, which the fake reports in bit 16 of each placement's result.
    for (int before : {0, 1}) {
        FakeConsole console(20, 5);
        console.visible = before;
        std::vector<int> during;
        console.on_key_read = [&](FakeConsole &c) { during.push_back(c.visible); };
        edit(console, "", {'a', ENTER});
        EXPECT_EQ(during, (std::vector<int>{1, 1})) << before;
        EXPECT_EQ(console.visible, before);

        FakeConsole marked(20, 5);
        std::vector<int> hidden;
        marked.on_key_read = [&](FakeConsole &c) { hidden.push_back(c.visible); };
        // With a mark shown, the cursor stays hidden at both reads.
        edit(marked, "", {'a', ENTER}, 1);
        EXPECT_EQ(hidden, (std::vector<int>{0, 0})) << "the mark stands in for the cursor";
    }
}

}  // namespace

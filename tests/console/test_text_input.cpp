/*
 * Tests the console line readers: gfx_read_string with its block cursor and buffer limit,
 * gfx_read_line with prompt, length limit and line break, its wide form, and the error when no
 * temporary string is left. Each test queues key codes in FedKeys, runs one reader, then checks
 * the stored text, the text cells and the cursor.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/console/text_cells.h"
#include "text_console_support.h"

using namespace vq;

namespace {

using TextInput = TextConsole;

// LEFT is an extended key code made by VQ_KEY_EXTENDED, which the readers must skip just as they
// skip the bell.
constexpr int BS = 8, ENTER = 13;
constexpr int LEFT = VQ_KEY_EXTENDED(0x4B);

TEST_F(TextInput, ReadStringEditsWithABlockCursor) {
    struct Case {
        const char *name;
        std::vector<int> keys;
        int size;
        std::string stored;  // including the final carriage return
        std::string shown;   // row 1 afterwards
    };
    // With size n, at most n - 2 typed characters are kept, leaving room for the carriage return
    // and the closing nul: size 4 keeps "ab" of "abcd" and size 2 keeps none. Extra keys are still
    // read but are neither stored nor echoed.
    const Case cases[] = {
        {"typed line", {'a', 'b', ENTER}, 16, "ab\r", "ab  "},
        {"backspace removes the last", {'a', 'b', BS, 'c', ENTER}, 16, "ac\r", "ac  "},
        {"backspace at the start does nothing", {BS, 'x', ENTER}, 16, "x\r", "x   "},
        {"extended keys and the bell are ignored", {LEFT, 7, 'q', ENTER}, 16, "q\r", "q   "},
        {"a full buffer keeps room for Enter", {'a', 'b', 'c', 'd', ENTER}, 4, "ab\r", "ab  "},
        {"room for the carriage return only", {'a', ENTER}, 2, "\r", "    "},
    };
    for (const Case &c : cases) {
        gfx_clear(0);
        FedKeys::codes.assign(c.keys.begin(), c.keys.end());
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        ASSERT_EQ(gfx_read_string(buffer, c.size), buffer) << c.name;
        EXPECT_EQ(std::string(buffer), c.stored) << c.name;
        EXPECT_EQ(buffer[c.size], '#') << c.name << ": nothing beyond the buffer";
        EXPECT_EQ(cells(1, 4), c.shown) << c.name;
        EXPECT_EQ(rt_cursor_col(), 1) << c.name << ": the carriage return went to column 1";
    }
}

// on_read runs before each key is taken, so seen holds row 1 at each of the four requests: the
// block at column 1, then at 2 after 'a', at 3 after 'b', and back at 2 after the backspace.
TEST_F(TextInput, ReadStringShowsTheBlockWhereTheNextCharacterGoes) {
    std::vector<std::string> seen;
    FedKeys::on_read = [&] { seen.push_back(cells(1, 4)); };
    FedKeys::codes = {'a', 'b', BS, ENTER};
    char buffer[8];
    gfx_read_string(buffer, sizeof buffer);
    EXPECT_EQ(seen, (std::vector<std::string>{"\xdb   ", "a\xdb  ", "ab\xdb ", "a\xdb  "}));
}

TEST_F(TextInput, ReadStringWithNoRoomStoresNothingBeyondTheBuffer) {
    // Size 1 stores only the nul in buffer[0] and sizes 0 and -3 store nothing, yet each call
    // still reads keys up to Enter.
    for (int size : {0, 1, -3}) {
        FedKeys::codes = {'a', 'b', ENTER};
        char buffer[4] = {'#', '#', '#', '#'};
        EXPECT_EQ(gfx_read_string(buffer, size), buffer);
        EXPECT_EQ(buffer[0], size == 1 ? '\0' : '#') << size;
        EXPECT_EQ(buffer[1], '#') << size;
        EXPECT_TRUE(FedKeys::codes.empty()) << "Enter still ends the input";
    }
    gfx_screen(0, 0, 0, 0, 0);
    char buffer[4];
    EXPECT_EQ(gfx_read_string(buffer, 4), nullptr);
}

TEST_F(TextInput, ReadLinePrintsThePromptAndStoresTheEditedLine) {
    rt_move_cursor(4, 1, -1);
    FedKeys::codes = {'B', 'o', 'x', BS, 'b', ENTER};
    StringDescriptor destination{};
    // A third argument of 0 keeps the whole "Bob". The fourth argument adds "? " after the prompt
    // and the fifth prints the line break.
    EXPECT_EQ(gfx_read_line(rt_str_from_cstr("Name"), &destination, 0, 1, 1), VQ_OK);
    EXPECT_EQ(std::string(destination.data, static_cast<size_t>(VQ_STR_LENGTH(&destination))), "Bob");
    EXPECT_EQ(cells(4, 10), "Name? Bob ");
    EXPECT_EQ(rt_cursor_row(), 5) << "the line break was printed";
    EXPECT_EQ(rt_cursor_col(), 1);
    std::free(destination.data);

    FedKeys::codes = {'l', 'o', 'n', 'g', ENTER};
    StringDescriptor cut{};
    EXPECT_EQ(gfx_read_line(nullptr, &cut, 2, 0, 0), VQ_OK);
    EXPECT_EQ(std::string(cut.data, static_cast<size_t>(VQ_STR_LENGTH(&cut))), "lo");
    EXPECT_EQ(cells(5, 5), "long ");
    EXPECT_EQ(rt_cursor_row(), 5) << "no line break asked for";
    std::free(cut.data);
}

TEST_F(TextInput, ReadLineSettlesAnOwedLineFeedFirst) {
    // Eighty x's fill row 30 and leave a line feed owed. The x's end up on row 29 and "? k" on row
    // 30, so the feed scrolled the screen before the prompt was printed.
    rt_move_cursor(30, 1, -1);
    print(std::string(80, 'x'));
    FedKeys::codes = {'k', ENTER};
    StringDescriptor destination{};
    EXPECT_EQ(gfx_read_line(nullptr, &destination, 0, 1, 0), VQ_OK);
    EXPECT_EQ(cells(29, 2), "xx");
    EXPECT_EQ(cells(30, 4), "? k ");
    std::free(destination.data);
}

TEST_F(TextInput, WideReadLineConvertsAndLimitsToTheBuffer) {
    FedKeys::codes = {'h', 'i', '!', ENTER};
    uint16_t wide[3] = {0xAAAA, 0xAAAA, 0xAAAA};
    // A buffer of 3 units holds two characters and the terminating 0, so '!' is dropped.
    EXPECT_EQ(gfx_read_line_wide(nullptr, wide, 3, 0, 0), VQ_OK);
    EXPECT_EQ(wide[0], 'h');
    EXPECT_EQ(wide[1], 'i');
    EXPECT_EQ(wide[2], 0);

    FedKeys::codes = {0xE9, ENTER};
    uint16_t one[2] = {0xAAAA, 0xAAAA};
    EXPECT_EQ(gfx_read_line_wide(nullptr, one, 2, 0, 0), VQ_OK);
    EXPECT_EQ(one[0], 0xE9) << "a byte that is no multibyte character stands for itself";
    EXPECT_EQ(one[1], 0);
}

TEST_F(TextInput, ReadLineWithoutATemporaryStringGivesError4) {
    std::vector<StringDescriptor *> taken;
    // Temporaries are taken until rt_str_from_literal hands back rt_str_empty(). No keys are
    // queued, so the fixture's ran_dry check at TearDown shows that the failing readers read no
    // keys.
    for (;;) {
        StringDescriptor *d = rt_str_from_literal("x", 1);
        if (d == rt_str_empty()) break;
        taken.push_back(d);
    }
    StringDescriptor destination{};
    EXPECT_EQ(gfx_read_line(nullptr, &destination, 0, 0, 0), VQ_ERR_NO_STRING);
    EXPECT_EQ(rt_get_error(), VQ_ERR_NO_STRING);
    uint16_t wide[4];
    EXPECT_EQ(gfx_read_line_wide(nullptr, wide, 4, 0, 0), VQ_ERR_NO_STRING);
    for (StringDescriptor *d : taken) rt_str_release_temp(d);
    EXPECT_EQ(destination.data, nullptr);
}

}  // namespace

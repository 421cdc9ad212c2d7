// Key translation, the scan-code table, the held-key array and the
// character-set conversion of key input.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <set>

#include "gfx/console/codepage.h"
#include "gfx/console/key_translate.h"

using namespace vq;

namespace {

constexpr int ALT = MOD_LEFT_ALT;
constexpr int CTRL = MOD_LEFT_CTRL;
constexpr int SHIFT = MOD_SHIFT;
constexpr int ENH = MOD_ENHANCED;
constexpr int VK_F4 = VK_F1 + 3;
constexpr int VK_NUMPAD8 = VK_NUMPAD0 + 8;

struct KeyCase {
    const char *name;
    int ch, scan, vk, modifiers;
    int expected;
};

const KeyCase key_cases[] = {
    {"F1", 0, 59, VK_F1, 0, 0x3BFF},
    {"Shift+F1", 0, 59, VK_F1, SHIFT, 0x54FF},
    {"Ctrl+F1", 0, 59, VK_F1, CTRL, 0x5EFF},
    {"Alt+F1", 0, 59, VK_F1, ALT, 0x68FF},
    {"Alt+F10", 0, 68, VK_F10, ALT, 0x71FF},
    {"F11", 0, 87, VK_F11, 0, 0x85FF},
    {"F12", 0, 88, VK_F12, 0, 0x86FF},
    {"Ctrl+F11", 0, 87, VK_F11, CTRL, 0x89FF},
    {"Alt+F12", 0, 88, VK_F12, ALT, 0x8CFF},
    {"Alt+F4 is the close key", 0, 62, VK_F4, ALT, 0x6BFF},
    {"Alt beats Ctrl and Shift", 0, 59, VK_F1, ALT | CTRL | SHIFT, 0x68FF},
    {"Ctrl beats Shift", 0, 59, VK_F1, CTRL | SHIFT, 0x5EFF},
    // Enhanced keys.
    {"Up", 0, 72, VK_UP, ENH, 0x48FF},
    {"Shift+Up", 0, 72, VK_UP, ENH | SHIFT, 0x48FF},
    {"Ctrl+Up", 0, 72, VK_UP, ENH | CTRL, 0x8DFF},
    {"Alt+Up", 0, 72, VK_UP, ENH | ALT, 0x98FF},
    {"right Alt+Up", 0, 72, VK_UP, ENH | MOD_RIGHT_ALT, 0x98FF},
    {"right Ctrl+Home", 0, 71, VK_HOME, ENH | MOD_RIGHT_CTRL, 0x77FF},
    {"Alt+Delete", 0, 83, VK_DELETE, ENH | ALT, 0xA3FF},
    {"keypad Enter without character", 0, 28, VK_RETURN, ENH, 13},
    {"Ctrl+keypad Enter", 0, 28, VK_RETURN, ENH | CTRL, 10},
    {"Alt+keypad Enter", 0, 28, VK_RETURN, ENH | ALT, 0xA6FF},
    {"Shift+keypad / without character", 0, 53, VK_DIVIDE, ENH | SHIFT, '?'},
    {"keypad Enter with its character", 13, 28, VK_RETURN, ENH, 13},
    {"enhanced key without a row", 0, 91, VK_LWIN, ENH, KEY_NONE},
    // The keypad: NumLock off gives the cursor keys, on the digits.
    {"keypad 8, NumLock off", 0, 72, VK_UP, 0, 0x48FF},
    {"keypad 8, NumLock on", '8', 72, VK_NUMPAD8, 0, '8'},
    {"Ctrl+keypad 5, NumLock off", 0, 76, VK_CLEAR, CTRL, 0x8FFF},
    {"Alt+keypad 5, NumLock off", 0, 76, VK_CLEAR, ALT, 0x4CFF},
    {"Shift+keypad 8, NumLock off", 0, 72, VK_UP, SHIFT, KEY_NONE},
    // Letters and digits with Alt and Ctrl.
    {"a", 'a', 30, 'A', 0, 'a'},
    {"Shift+a", 'A', 30, 'A', SHIFT, 'A'},
    {"Alt+a", 'a', 30, 'A', ALT, 0x1EFF},
    {"Alt+Shift+a", 'A', 30, 'A', ALT | SHIFT, 0x1EFF},
    {"Ctrl+a is a control character", 1, 30, 'A', CTRL, 1},
    {"AltGr+q giving @", '@', 16, 'Q', MOD_RIGHT_ALT | CTRL, '@'},
    {"Alt+7", '7', 8, '7', ALT, 0x7EFF},
    {"Alt+8", '8', 9, '8', ALT, 0x7FFF},
    {"Alt+-", '-', 12, VK_OEM_MINUS, ALT, 0x82FF},
    {"Alt+=", '=', 13, VK_OEM_PLUS, ALT, 0x83FF},
    {"Alt+Backspace", 8, 14, VK_BACK, ALT, 0xE0FF},
    {"Alt+Esc", 27, 1, VK_ESCAPE, ALT, 0x01FF},
    {"Esc", 27, 1, VK_ESCAPE, 0, 27},
    {"Shift+Tab", 9, 15, VK_TAB, SHIFT, 0x0FFF},
    {"Alt+backslash has no code", '\\', 43, VK_OEM_5, ALT, '\\'},
    {"Shift alone", 0, 42, VK_SHIFT, SHIFT, KEY_NONE},
    {"character beyond the table", 0xE9, 120, 0, 0, 0xE9},
    {"signed character byte", static_cast<signed char>(0xE9), 120, 0, 0, 0xE9},
};

// Cases are listed by their names, not their bytes.
void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class TranslateKey : public testing::TestWithParam<KeyCase> {};

TEST_P(TranslateKey, GivesTheKeyCode) {
    const KeyCase &c = GetParam();
    EXPECT_EQ(translate_key(c.ch, c.scan, c.vk, c.modifiers), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, TranslateKey, testing::ValuesIn(key_cases));

// The layout decides which character is the key's own: on a layout whose
// key 21 is Z, Alt+z is extended, while a character the key does not make
// on its own (here AltGr on the Q key) stays a character.
TEST(TranslateKeyOnLayout, ComparesWithTheLayoutsUnshiftedCharacter) {
    EXPECT_EQ(translate_key_on_layout('z', 21, 'Z', ALT, 'Z'), 0x15FF);
    EXPECT_EQ(translate_key_on_layout('z', 21, 'Z', ALT, 'Y'), 'z');
    // A dead-key mark above the low 16 bits does not take part.
    EXPECT_EQ(translate_key_on_layout('z', 21, 'Z', ALT, static_cast<int>(UNSHIFTED_DEAD_KEY | 'Z')), 0x15FF);
}

TEST(ScancodeFromVk, FindsTheFirstRowOfEitherVirtualKey) {
    struct Case {
        int vk, scan;
    } cases[] = {
        {VK_ESCAPE, 1},  {'1', 2},        {'0', 11},         {'A', 30},        {'M', 50},
        {VK_SHIFT, 42},  {VK_CONTROL, 29}, {VK_MENU, 56},    {VK_SUBTRACT, 12}, {VK_DIVIDE, 53},
        {VK_UP, 72},     {VK_NUMPAD8, 72}, {VK_NUMPAD0, 82}, {VK_DECIMAL, 83}, {VK_F10, 68},
        {VK_F11, 87},    {VK_F12, 88},    {VK_APPS, 93},     {VK_CLEAR, 0},    {VK_RCONTROL, 0},
        {0, 0},          {300, 0},        {-1, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(scancode_from_vk(c.vk), c.scan) << "vk " << c.vk;
}

TEST(ScancodeTable, AscendsAndEndsWithAZeroRow) {
    for (int i = 1; i < SCANCODE_ROWS; ++i) EXPECT_LT(scancode_table[i - 1].scan, scancode_table[i].scan);
    EXPECT_EQ(scancode_table[SCANCODE_ROWS].scan, 0);
    EXPECT_EQ(scancode_table[SCANCODE_ROWS].vk, 0);
}

TEST(KeyDownFromKeyboardState, SetsEveryRowOfAHeldVirtualKey) {
    uint8_t state[256] = {};
    uint8_t key_down[128];
    std::memset(key_down, 7, sizeof key_down);
    state[VK_SHIFT] = 0x80;
    state[VK_NUMPAD8] = 0x81;
    state[VK_NUMLOCK] = 0x01;  // toggled on, not held
    key_down_from_keyboard_state(key_down, state);
    EXPECT_EQ(key_down[42], 1);  // both Shift rows carry the same virtual key
    EXPECT_EQ(key_down[54], 1);
    EXPECT_EQ(key_down[72], 1);  // through the row's second virtual key
    EXPECT_EQ(key_down[69], 0);
    EXPECT_EQ(key_down[30], 0);
    EXPECT_EQ(key_down[76], 7);  // no row: left alone
}

TEST(KeyDownFromDeviceState, CountsAnExtendedKeyAsItsBaseScanCode) {
    uint8_t state[256] = {};
    uint8_t key_down[128];
    std::memset(key_down, 1, sizeof key_down);
    state[29 + 128] = 0x80;  // right Ctrl
    state[30] = 0x80;
    state[5] = 0x7F;
    key_down_from_device_state(key_down, state);
    EXPECT_EQ(key_down[29], 1);
    EXPECT_EQ(key_down[30], 1);
    EXPECT_EQ(key_down[5], 0);
    EXPECT_EQ(key_down[127], 0);
}

TEST(Latin1ToCp437, MapsWhatCodePage437HasAndMarksTheRest) {
    struct Case {
        uint8_t latin1, cp437;
    } cases[] = {
        {0, 0},       {'A', 'A'},   {0x7F, 0x7F}, {0x80, '?'},  {0x9F, '?'},  {0xA0, 0xFF},
        {0xA7, 0x15}, {0xB0, 0xF8}, {0xBF, 0xA8}, {0xC0, '?'},  {0xC4, 0x8E}, {0xD6, 0x99},
        {0xDC, 0x9A}, {0xDF, 0xE1}, {0xE4, 0x84}, {0xE9, 0x82}, {0xF6, 0x94}, {0xFC, 0x81},
        {0xF7, 0xF6}, {0xFF, 0x98},
    };
    for (const Case &c : cases) EXPECT_EQ(latin1_to_cp437(c.latin1), c.cp437) << "latin-1 " << int(c.latin1);
}

// No two printable characters may share a code page 437 byte, except the
// mark. (The control codes share theirs with the glyphs stored there.)
TEST(Latin1ToCp437, KeepsDistinctCharactersDistinct) {
    std::set<uint8_t> seen;
    for (int c = 0x20; c < 256; ++c) {
        uint8_t mapped = latin1_to_cp437(static_cast<uint8_t>(c));
        if (mapped == CP437_UNMAPPABLE && c != '?') continue;
        EXPECT_TRUE(seen.insert(mapped).second) << "latin-1 " << c << " collides at " << int(mapped);
    }
}

}  // namespace

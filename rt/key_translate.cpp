// Key codes from key events, the one translation of both input paths: the
// window procedure in graphics mode and the console's keyboard in text mode.
#include "rt/key_translate.h"

#include <cctype>

namespace vq {

namespace {

// By scan code 0-88: the extended codes (high byte; low byte 0) of a key
// alone, with Shift, with Ctrl and with Alt. Cells for the ordinary
// characters of the key are left 0: a cell below 256 never reaches a result.
struct KeyCodeRow {
    uint16_t plain, shift, ctrl, alt;
};
constexpr int KEY_CODE_ROWS = 89;
constexpr KeyCodeRow key_code_table[KEY_CODE_ROWS] = {
    {0x0000, 0x0000, 0x0000, 0x0000},  //  0
    {0x0000, 0x0000, 0x0000, 0x0100},  //  1 Esc
    {0x0000, 0x0000, 0x0000, 0x7800},  //  2 1
    {0x0000, 0x0000, 0x0300, 0x7900},  //  3 2
    {0x0000, 0x0000, 0x0000, 0x7A00},  //  4 3
    {0x0000, 0x0000, 0x0000, 0x7B00},  //  5 4
    {0x0000, 0x0000, 0x0000, 0x7C00},  //  6 5
    {0x0000, 0x0000, 0x0000, 0x7D00},  //  7 6
    {0x0000, 0x0000, 0x0000, 0x7E00},  //  8 7
    {0x0000, 0x0000, 0x0000, 0x7F00},  //  9 8
    {0x0000, 0x0000, 0x0000, 0x8000},  // 10 9
    {0x0000, 0x0000, 0x0000, 0x8100},  // 11 0
    {0x0000, 0x0000, 0x0000, 0x8200},  // 12 -
    {0x0000, 0x0000, 0x0000, 0x8300},  // 13 =
    {0x0000, 0x0000, 0x0000, 0xE000},  // 14 Backspace
    {0x0000, 0x0F00, 0x9400, 0x0F00},  // 15 Tab
    {0x0000, 0x0000, 0x0000, 0x1000},  // 16 Q
    {0x0000, 0x0000, 0x0000, 0x1100},  // 17 W
    {0x0000, 0x0000, 0x0000, 0x1200},  // 18 E
    {0x0000, 0x0000, 0x0000, 0x1300},  // 19 R
    {0x0000, 0x0000, 0x0000, 0x1400},  // 20 T
    {0x0000, 0x0000, 0x0000, 0x1500},  // 21 Y
    {0x0000, 0x0000, 0x0000, 0x1600},  // 22 U
    {0x0000, 0x0000, 0x0000, 0x1700},  // 23 I
    {0x0000, 0x0000, 0x0000, 0x1800},  // 24 O
    {0x0000, 0x0000, 0x0000, 0x1900},  // 25 P
    {0x0000, 0x0000, 0x0000, 0x1A00},  // 26 [
    {0x0000, 0x0000, 0x0000, 0x1B00},  // 27 ]
    {0x0000, 0x0000, 0x0000, 0x1C00},  // 28 Enter
    {0x0000, 0x0000, 0x0000, 0x0000},  // 29 Ctrl
    {0x0000, 0x0000, 0x0000, 0x1E00},  // 30 A
    {0x0000, 0x0000, 0x0000, 0x1F00},  // 31 S
    {0x0000, 0x0000, 0x0000, 0x2000},  // 32 D
    {0x0000, 0x0000, 0x0000, 0x2100},  // 33 F
    {0x0000, 0x0000, 0x0000, 0x2200},  // 34 G
    {0x0000, 0x0000, 0x0000, 0x2300},  // 35 H
    {0x0000, 0x0000, 0x0000, 0x2400},  // 36 J
    {0x0000, 0x0000, 0x0000, 0x2500},  // 37 K
    {0x0000, 0x0000, 0x0000, 0x2600},  // 38 L
    {0x0000, 0x0000, 0x0000, 0x2700},  // 39 ;
    {0x0000, 0x0000, 0x0000, 0x2800},  // 40 '
    {0x0000, 0x0000, 0x0000, 0x2900},  // 41 `
    {0x0000, 0x0000, 0x0000, 0x0000},  // 42 left Shift
    {0x0000, 0x0000, 0x0000, 0x0000},  // 43 backslash
    {0x0000, 0x0000, 0x0000, 0x2C00},  // 44 Z
    {0x0000, 0x0000, 0x0000, 0x2D00},  // 45 X
    {0x0000, 0x0000, 0x0000, 0x2E00},  // 46 C
    {0x0000, 0x0000, 0x0000, 0x2F00},  // 47 V
    {0x0000, 0x0000, 0x0000, 0x3000},  // 48 B
    {0x0000, 0x0000, 0x0000, 0x3100},  // 49 N
    {0x0000, 0x0000, 0x0000, 0x3200},  // 50 M
    {0x0000, 0x0000, 0x0000, 0x3300},  // 51 ,
    {0x0000, 0x0000, 0x0000, 0x3400},  // 52 .
    {0x0000, 0x0000, 0x0000, 0x3500},  // 53 /
    {0x0000, 0x0000, 0x0000, 0x0000},  // 54 right Shift
    {0x0000, 0x0000, 0x0000, 0x0000},  // 55 keypad *
    {0x0000, 0x0000, 0x0000, 0x0000},  // 56 Alt
    {0x0000, 0x0000, 0x0000, 0x0000},  // 57 Space
    {0x0000, 0x0000, 0x0000, 0x0000},  // 58 Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // 59 F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // 60 F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // 61 F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // 62 F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // 63 F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // 64 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // 65 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // 66 F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // 67 F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // 68 F10
    {0x0000, 0x0000, 0x0000, 0x0000},  // 69 Num Lock
    {0x0000, 0x0000, 0x0000, 0x0000},  // 70 Scroll Lock
    {0x4700, 0x0000, 0x7700, 0x0000},  // 71 keypad 7 / Home
    {0x4800, 0x0000, 0x8D00, 0x0000},  // 72 keypad 8 / Up
    {0x4900, 0x0000, 0x8400, 0x0000},  // 73 keypad 9 / Page Up
    {0x0000, 0x0000, 0x0000, 0x0000},  // 74 keypad -
    {0x4B00, 0x0000, 0x7300, 0x0000},  // 75 keypad 4 / Left
    {0x4C00, 0x0000, 0x8F00, 0x4C00},  // 76 keypad 5
    {0x4D00, 0x0000, 0x7400, 0x0000},  // 77 keypad 6 / Right
    {0x0000, 0x0000, 0x0000, 0x0000},  // 78 keypad +
    {0x4F00, 0x0000, 0x7500, 0x0000},  // 79 keypad 1 / End
    {0x5000, 0x0000, 0x9100, 0x0000},  // 80 keypad 2 / Down
    {0x5100, 0x0000, 0x7600, 0x0000},  // 81 keypad 3 / Page Down
    {0x5200, 0x0000, 0x9200, 0x0000},  // 82 keypad 0 / Insert
    {0x5300, 0x0000, 0x9300, 0x0000},  // 83 keypad . / Delete
    {0x0000, 0x0000, 0x0000, 0x0000},  // 84
    {0x0000, 0x0000, 0x0000, 0x0000},  // 85
    {0x0000, 0x0000, 0x0000, 0x0000},  // 86
    {0x8500, 0x8700, 0x8900, 0x8B00},  // 87 F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // 88 F12
};

// The enhanced keys that share a scan code with a key of the main block or
// the keypad; searched in this order.
struct EnhancedKeyRow {
    uint16_t scan, plain, shift, ctrl, alt;
};
constexpr EnhancedKeyRow enhanced_key_table[] = {
    {0x1C, 0x000D, 0x000D, 0x000A, 0xA600},  // keypad Enter
    {0x35, 0x002F, 0x003F, 0x9500, 0xA400},  // keypad /
    {0x47, 0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x48, 0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x49, 0x4900, 0x4900, 0x8400, 0x9900},  // Page Up
    {0x4B, 0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D, 0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4F, 0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x50, 0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x51, 0x5100, 0x5100, 0x7600, 0xA100},  // Page Down
    {0x52, 0x5200, 0x5200, 0x9200, 0xA200},  // Insert
    {0x53, 0x5300, 0x5300, 0x9300, 0xA300},  // Delete
};

// Alt wins over Ctrl, Ctrl over Shift.
template <typename Cell>
Cell pick_by_modifiers(int modifiers, Cell plain, Cell shift, Cell ctrl, Cell alt) {
    if (modifiers & MOD_ALT) return alt;
    if (modifiers & MOD_CTRL) return ctrl;
    if (modifiers & MOD_SHIFT) return shift;
    return plain;
}

int as_extended_code(int cell) { return (cell & 0xFF00) | 0xFF; }

int translate_enhanced(int scan, int modifiers) {
    for (const EnhancedKeyRow &row : enhanced_key_table) {
        if (row.scan != scan) continue;
        int cell = pick_by_modifiers(modifiers, row.plain, row.shift, row.ctrl, row.alt);
        if (cell == 0) return KEY_NONE;
        return cell < 256 ? cell : as_extended_code(cell);
    }
    return KEY_NONE;
}

// Case exchanged by the C library's classification in the current locale.
int swap_case(int c) {
    if (c < 0 || c > 255) return c;
    if (std::isupper(c)) return std::tolower(c);
    if (std::islower(c)) return std::toupper(c);
    return c;
}

}  // namespace

int translate_key_on_layout(int ch, int scan, int vk, int modifiers, int unshifted) {
    (void)vk;  // the key is known by its scan code and unshifted character here
    ch &= 0xFF;  // a character byte, whatever signedness the caller's char had
    if (ch == 0 && (modifiers & MOD_ENHANCED)) return translate_enhanced(scan, modifiers);

    int base = unshifted & 0xFFFF;
    int swapped = swap_case(base);
    if (scan >= 0 && scan < KEY_CODE_ROWS) {
        const KeyCodeRow &row = key_code_table[scan];
        int plain = ch != 0 ? base : row.plain;
        int picked = pick_by_modifiers<int>(modifiers, plain, row.shift, row.ctrl, row.alt);
        // The extended code applies only when the key produced its own
        // character (or none): AltGr characters and Ctrl control codes stay
        // characters, while Alt+letter, which yields the letter, is extended.
        if (picked >= 256 && (ch == base || ch == swapped)) return as_extended_code(picked);
    }
    return ch != 0 ? ch : KEY_NONE;
}

int translate_key(int ch, int scan, int vk, int modifiers) {
    return translate_key_on_layout(ch, scan, vk, modifiers, static_cast<int>(vk_unshifted_char(vk)));
}

uint32_t vk_unshifted_char(int vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<uint32_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<uint32_t>('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_SPACE: return ' ';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return 0;
    }
}

}  // namespace vq

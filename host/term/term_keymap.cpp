/*
 * Translates terminal input into key events shaped like a PC keyboard's, each with a virtual key,
 * scan code, character and modifier word. The input can be a typed character, a CSI or SS3 final
 * byte with its number, or a functional key number. Characters are matched against a US-layout
 * table of the main block to find their key and whether Shift made them.
 * term_keymap_apply_modifiers goes the other way, giving the character Shift and Ctrl would make
 * from an unshifted one.
 */
#include "host/term/term_keymap.h"

#include "host/term/cp437.h"
#include "host/window_platform.h"

namespace vq {

namespace {

// A key of the US layout's main block: its scan code, virtual key and the
// characters it types alone and with Shift.
struct UsKey {
    uint8_t scan;
    uint8_t vk;
    char plain;
    char shifted;
};

// Searched front to back by us_key_typing, so a character found in two entries resolves to the
// first. Space has the same plain and shifted form.
constexpr UsKey us_keys[] = {
    {2, '1', '1', '!'}, {3, '2', '2', '@'}, {4, '3', '3', '#'}, {5, '4', '4', '$'},
    {6, '5', '5', '%'}, {7, '6', '6', '^'}, {8, '7', '7', '&'}, {9, '8', '8', '*'},
    {10, '9', '9', '('}, {11, '0', '0', ')'}, {12, VK_OEM_MINUS, '-', '_'}, {13, VK_OEM_PLUS, '=', '+'},
    {16, 'Q', 'q', 'Q'}, {17, 'W', 'w', 'W'}, {18, 'E', 'e', 'E'}, {19, 'R', 'r', 'R'},
    {20, 'T', 't', 'T'}, {21, 'Y', 'y', 'Y'}, {22, 'U', 'u', 'U'}, {23, 'I', 'i', 'I'},
    {24, 'O', 'o', 'O'}, {25, 'P', 'p', 'P'}, {26, VK_OEM_4, '[', '{'}, {27, VK_OEM_6, ']', '}'},
    {30, 'A', 'a', 'A'}, {31, 'S', 's', 'S'}, {32, 'D', 'd', 'D'}, {33, 'F', 'f', 'F'},
    {34, 'G', 'g', 'G'}, {35, 'H', 'h', 'H'}, {36, 'J', 'j', 'J'}, {37, 'K', 'k', 'K'},
    {38, 'L', 'l', 'L'}, {39, VK_OEM_1, ';', ':'}, {40, VK_OEM_7, '\'', '"'}, {41, VK_OEM_3, '`', '~'},
    {43, VK_OEM_5, '\\', '|'}, {44, 'Z', 'z', 'Z'}, {45, 'X', 'x', 'X'}, {46, 'C', 'c', 'C'},
    {47, 'V', 'v', 'V'}, {48, 'B', 'b', 'B'}, {49, 'N', 'n', 'N'}, {50, 'M', 'm', 'M'},
    {51, VK_OEM_COMMA, ',', '<'}, {52, VK_OEM_PERIOD, '.', '>'}, {53, VK_OEM_2, '/', '?'},
    {57, VK_SPACE, ' ', ' '},
};

const UsKey *us_key_typing(uint32_t c) {
    for (const UsKey &key : us_keys) {
        // Matches either column; a character found in neither gives null.
        if (static_cast<unsigned char>(key.plain) == c || static_cast<unsigned char>(key.shifted) == c) return &key;
    }
    return nullptr;
}

// Every event built here is a key-down; enhanced only adds MOD_ENHANCED.
TermKeyEvent key(int vk, int scan, int ch, int modifiers = 0) { return {true, 1, vk, scan, ch, modifiers}; }
TermKeyEvent enhanced(int vk, int scan, int ch = 0) { return key(vk, scan, ch, MOD_ENHANCED); }

// The keys whose character is a control code of their own.
bool named_control_key(uint32_t c, TermKeyEvent &out) {
    switch (c) {
    case 8:
    // Both 8 and 127 report Backspace, with character 8 either way.
    case 127: out = key(VK_BACK, 14, 8); return true;
    case 9: out = key(VK_TAB, 15, 9); return true;
    case 13: out = key(VK_RETURN, 28, 13); return true;
    case 27: out = key(VK_ESCAPE, 1, 27); return true;
    default: return false;
    }
}

// Ctrl with a key of the main block gives the control codes 0-31: letters
// 1-26, and 0, 28-31 from 2 (@), \, ], 6 (^) and - (_), the last three
// shifted on the US layout.
TermKeyEvent ctrl_key(uint32_t c) {
    // Example: 30 gives '^', which sets Shift and is found on the 6 key. 0 gives '@', which is
    // looked up as '2' without Shift.
    uint32_t typed = c == 0 ? '@' : c + 0x40;  // 1 -> 'A', 28 -> '\\', 31 -> '_'
    int shift = 0;
    if (typed == '^' || typed == '_') shift = MOD_SHIFT;
    if (typed == '@') typed = '2';
    const UsKey *k = us_key_typing(typed);
    int ch = static_cast<int>(c);
    return k ? key(k->vk, k->scan, ch, MOD_LEFT_CTRL | shift) : key(0, 0, ch, MOD_LEFT_CTRL);
}

TermKeyEvent keypad(int n) {
    // Scan codes of keypad digits 0 to 9 in order; both callers pass n from 0 to 9.
    static constexpr uint8_t scans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    return key(VK_NUMPAD0 + n, scans[n], '0' + n);
}

}  // namespace

TermKeyEvent term_keymap_char(uint32_t code_point, int modifiers) {
    TermKeyEvent out{};
    // Named keys are tried first, so Tab, Return, Esc and Backspace never fall into the Ctrl range
    // below.
    if (named_control_key(code_point, out)) {
    } else if (code_point < 0x20) {
        out = ctrl_key(code_point);
    } else if (code_point < 0x7F) {
        const UsKey *k = us_key_typing(code_point);
        // Shift is set only when the character is the key's shifted form and differs from its
        // plain one. Example: 'A' gives the A key with Shift, 'a' and ' ' none.
        bool shifted = k && static_cast<unsigned char>(k->shifted) == code_point && k->plain != k->shifted;
        out = k ? key(k->vk, k->scan, static_cast<int>(code_point), shifted ? MOD_SHIFT : 0)
                : key(0, 0, static_cast<int>(code_point));
    } else {
        // Above ASCII, only the code page 437 character is kept, with no key or scan code.
        out = key(0, 0, cp437_from_unicode(code_point));
    }
    // The caller's modifiers are added on top of any Shift or Ctrl inferred from the character.
    out.modifiers |= modifiers;
    return out;
}

// Example: '2' with Shift gives '@'; 'a' with Ctrl becomes 'A', then 1; '[' with Ctrl gives 27.
uint32_t term_keymap_apply_modifiers(uint32_t unshifted, int modifiers) {
    uint32_t c = unshifted;
    if (modifiers & MOD_SHIFT) {
        const UsKey *k = us_key_typing(c);
        // Only a plain form is shifted; an already shifted or unknown character is left as it is.
        if (k && static_cast<unsigned char>(k->plain) == c) c = static_cast<unsigned char>(k->shifted);
    }
    if (modifiers & MOD_CTRL) {
        if (c >= 'a' && c <= 'z') c -= 0x20;
        // After upper-casing, only '@' through '_' become control codes; digits and other
        // characters pass through Ctrl unchanged.
        if (c >= '@' && c <= '_') c &= 0x1F;
    }
    return c;
}

bool term_keymap_csi(uint8_t final_byte, int number, TermKeyEvent &out) {
    // Letter finals name the key directly and ignore number; '~' defers to number in the second
    // switch.
    switch (final_byte) {
    case 'A': out = enhanced(VK_UP, 0x48); return true;
    case 'B': out = enhanced(VK_DOWN, 0x50); return true;
    case 'C': out = enhanced(VK_RIGHT, 0x4D); return true;
    case 'D': out = enhanced(VK_LEFT, 0x4B); return true;
    case 'E': out = key(VK_CLEAR, 0x4C, 0); return true;
    case 'F': out = enhanced(VK_END, 0x4F); return true;
    case 'H': out = enhanced(VK_HOME, 0x47); return true;
    case 'P': out = key(VK_F1, 59, 0); return true;
    case 'Q': out = key(VK_F1 + 1, 60, 0); return true;
    case 'R': out = key(VK_F1 + 2, 61, 0); return true;
    case 'S': out = key(VK_F1 + 3, 62, 0); return true;
    // Z is back-tab, reported as Tab with Shift.
    case 'Z': out = key(VK_TAB, 15, 9, MOD_SHIFT); return true;
    case '~': break;
    default: return false;
    }
    switch (number) {
    case 1:
    case 7: out = enhanced(VK_HOME, 0x47); return true;
    case 2: out = enhanced(VK_INSERT, 0x52); return true;
    case 3: out = enhanced(VK_DELETE, 0x53); return true;
    case 4:
    case 8: out = enhanced(VK_END, 0x4F); return true;
    case 5: out = enhanced(VK_PRIOR, 0x49); return true;
    case 6: out = enhanced(VK_NEXT, 0x51); return true;
    case 11: case 12: case 13: case 14: case 15:
        // Example: 11 to 15 give F1 to F5 with scan codes 59 to 63.
        out = key(VK_F1 + number - 11, 59 + number - 11, 0);
        return true;
    case 17: case 18: case 19: case 20: case 21:  // F6-F10 (16 is unused)
        // The offset is one more here to skip 16: 17 gives VK_F1 + 5 with scan code 64.
        out = key(VK_F1 + number - 12, 59 + number - 12, 0);
        return true;
    case 23: out = key(VK_F11, 87, 0); return true;
    case 24: out = key(VK_F12, 88, 0); return true;
    default: return false;
    }
}

bool term_keymap_ss3(uint8_t final_byte, TermKeyEvent &out) {
    // 'p' to 'y' are keypad digits 0 to 9.
    if (final_byte >= 'p' && final_byte <= 'y') {
        out = keypad(final_byte - 'p');
        return true;
    }
    switch (final_byte) {
    case 'j': out = key(VK_MULTIPLY, 0x37, '*'); return true;
    case 'k': out = key(VK_ADD, 0x4E, '+'); return true;
    case 'm': out = key(VK_SUBTRACT, 0x4A, '-'); return true;
    case 'n': out = key(VK_DECIMAL, 0x53, '.'); return true;
    case 'o': out = enhanced(VK_DIVIDE, 0x35, '/'); return true;
    case 'M': out = enhanced(VK_RETURN, 0x1C, 13); return true;
    // Other finals reuse the CSI letter table with number 1, but Z and '~' are refused in this
    // form.
    default: return term_keymap_csi(final_byte, 1, out) && final_byte != 'Z' && final_byte != '~';
    }
}

bool term_keymap_functional(uint32_t number, TermKeyEvent &out) {
    // Keypad digits form one contiguous run of numbers, mapped by offset onto keypad(0) through
    // keypad(9).
    constexpr uint32_t KP_0 = 57399, KP_9 = 57408;
    if (number >= KP_0 && number <= KP_9) {
        out = keypad(static_cast<int>(number - KP_0));
        return true;
    }
    switch (number) {
    case 8:
    case 9:
    case 13:
    case 27:
    // These numbers equal control codes and reuse the named keys built for them.
    case 127: return named_control_key(number, out);
    case 57358: out = key(VK_CAPITAL, 58, 0); return true;
    case 57359: out = key(VK_SCROLL, 70, 0); return true;
    case 57360: out = key(VK_NUMLOCK, 69, 0); return true;
    case 57362: out = key(VK_PAUSE, 0, 0); return true;
    case 57363: out = enhanced(VK_APPS, 93); return true;
    case 57409: out = key(VK_DECIMAL, 0x53, '.'); return true;
    case 57410: out = enhanced(VK_DIVIDE, 0x35, '/'); return true;
    case 57411: out = key(VK_MULTIPLY, 0x37, '*'); return true;
    case 57412: out = key(VK_SUBTRACT, 0x4A, '-'); return true;
    case 57413: out = key(VK_ADD, 0x4E, '+'); return true;
    case 57414: out = enhanced(VK_RETURN, 0x1C, 13); return true;
    // The keypad's cursor keys (NumLock off) are the plain, not the enhanced, ones.
    case 57417: out = key(VK_LEFT, 0x4B, 0); return true;
    case 57418: out = key(VK_RIGHT, 0x4D, 0); return true;
    case 57419: out = key(VK_UP, 0x48, 0); return true;
    case 57420: out = key(VK_DOWN, 0x50, 0); return true;
    case 57421: out = key(VK_PRIOR, 0x49, 0); return true;
    case 57422: out = key(VK_NEXT, 0x51, 0); return true;
    case 57423: out = key(VK_HOME, 0x47, 0); return true;
    case 57424: out = key(VK_END, 0x4F, 0); return true;
    case 57425: out = key(VK_INSERT, 0x52, 0); return true;
    case 57426: out = key(VK_DELETE, 0x53, 0); return true;
    case 57427: out = key(VK_CLEAR, 0x4C, 0); return true;
    case 57441:
    // Left and right Shift differ only in scan code, while right Control, right Alt and both Win
    // keys are marked enhanced.
    case 57447: out = key(VK_SHIFT, number == 57441 ? 0x2A : 0x36, 0); return true;
    case 57442: out = key(VK_CONTROL, 0x1D, 0); return true;
    case 57448: out = enhanced(VK_CONTROL, 0x1D); return true;
    case 57443: out = key(VK_MENU, 0x38, 0); return true;
    case 57449: out = enhanced(VK_MENU, 0x38); return true;
    case 57444: out = enhanced(VK_LWIN, 0x5B); return true;
    case 57450: out = enhanced(VK_RWIN, 0x5C); return true;
    default: return false;
    }
}

int term_keymap_modifiers(int parameter) {
    // The parameter is one plus a bit mask, and below 1 it carries no modifiers. Example: 6 gives
    // mask 5, Shift with left Ctrl; Alt and Ctrl always map to their left-hand bits.
    if (parameter < 1) return 0;
    int mask = parameter - 1;
    int word = 0;
    if (mask & 1) word |= MOD_SHIFT;
    if (mask & 2) word |= MOD_LEFT_ALT;
    if (mask & 4) word |= MOD_LEFT_CTRL;
    return word;
}

}  // namespace vq

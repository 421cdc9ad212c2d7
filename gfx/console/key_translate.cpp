/*
 * Translates between scan codes and virtual keys through one fixed table, and fills the 128-entry
 * held-key array that the key-down query reads. The lookup searches the table in order, so a
 * virtual key on two rows resolves to the lower scan code. The keyboard-state fill writes every
 * row, so both rows of a shared key follow it. The device-state fill ignores the table and folds
 * extended keys onto their base scan codes.
 */
#include "gfx/console/key_translate.h"

namespace vq {

// Scan codes absent from the list, such as 74 and 76, are never written by the keyboard-state fill
// and never returned by the lookup; neither function reads the closing zero row.
const ScanCodeRow scancode_table[SCANCODE_ROWS + 1] = {
    {1, VK_ESCAPE, 0},     {2, '1', 0},           {3, '2', 0},           {4, '3', 0},
    {5, '4', 0},           {6, '5', 0},           {7, '6', 0},           {8, '7', 0},
    {9, '8', 0},           {10, '9', 0},          {11, '0', 0},          {12, VK_OEM_MINUS, VK_SUBTRACT},
    {13, VK_OEM_PLUS, 0},  {14, VK_BACK, 0},      {15, VK_TAB, 0},       {16, 'Q', 0},
    {17, 'W', 0},          {18, 'E', 0},          {19, 'R', 0},          {20, 'T', 0},
    {21, 'Y', 0},          {22, 'U', 0},          {23, 'I', 0},          {24, 'O', 0},
    {25, 'P', 0},          {26, VK_OEM_4, 0},     {27, VK_OEM_6, 0},     {28, VK_RETURN, 0},
    {29, VK_CONTROL, 0},   {30, 'A', 0},          {31, 'S', 0},          {32, 'D', 0},
    {33, 'F', 0},          {34, 'G', 0},          {35, 'H', 0},          {36, 'J', 0},
    {37, 'K', 0},          {38, 'L', 0},          {39, VK_OEM_1, 0},     {40, VK_OEM_7, 0},
    {41, VK_OEM_3, 0},     {42, VK_SHIFT, 0},     {43, VK_OEM_5, 0},     {44, 'Z', 0},
    {45, 'X', 0},          {46, 'C', 0},          {47, 'V', 0},          {48, 'B', 0},
    {49, 'N', 0},          {50, 'M', 0},          {51, VK_OEM_COMMA, 0}, {52, VK_OEM_PERIOD, 0},
    {53, VK_OEM_2, VK_DIVIDE}, {54, VK_SHIFT, 0}, {55, VK_MULTIPLY, 0},  {56, VK_MENU, 0},
    {57, VK_SPACE, 0},     {58, VK_CAPITAL, 0},   {59, VK_F1, 0},        {60, VK_F1 + 1, 0},
    {61, VK_F1 + 2, 0},    {62, VK_F1 + 3, 0},    {63, VK_F1 + 4, 0},    {64, VK_F1 + 5, 0},
    {65, VK_F1 + 6, 0},    {66, VK_F1 + 7, 0},    {67, VK_F1 + 8, 0},    {68, VK_F10, 0},
    {69, VK_NUMLOCK, 0},   {70, VK_SCROLL, 0},    {71, VK_HOME, VK_NUMPAD0 + 7},
    {72, VK_UP, VK_NUMPAD0 + 8},      {73, VK_PRIOR, VK_NUMPAD0 + 9},  {75, VK_LEFT, VK_NUMPAD0 + 4},
    {77, VK_RIGHT, VK_NUMPAD0 + 6},   {78, VK_ADD, 0},                 {79, VK_END, VK_NUMPAD0 + 1},
    {80, VK_DOWN, VK_NUMPAD0 + 2},    {81, VK_NEXT, VK_NUMPAD0 + 3},   {82, VK_INSERT, VK_NUMPAD0},
    {83, VK_DELETE, VK_DECIMAL},      {87, VK_F11, 0},                 {88, VK_F12, 0},
    {91, VK_LWIN, 0},      {92, VK_RWIN, 0},      {93, VK_APPS, 0},
    {0, 0, 0},
};

int scancode_from_vk(int vk) {
    if (vk == 0) return 0;
    for (int i = 0; i < SCANCODE_ROWS; ++i) {
        const ScanCodeRow &row = scancode_table[i];
        // VK_SHIFT sits on rows 42 and 54, so the search stops at 42.
        if (row.vk == vk || row.vk2 == vk) return row.scan;
    }
    return 0;
}

void key_down_from_keyboard_state(uint8_t key_down[128], const uint8_t state[256]) {
    for (int i = 0; i < SCANCODE_ROWS; ++i) {
        const ScanCodeRow &row = scancode_table[i];
        uint8_t held = state[row.vk];
        // A second key of 0 is skipped, so state[0] never makes a row held.
        if (row.vk2 != 0) held |= state[row.vk2];
        key_down[row.scan] = (held & 0x80) ? 1 : 0;
    }
}

void key_down_from_device_state(uint8_t key_down[128], const uint8_t state[256]) {
    // Shifting bit 7 down gives 0 or 1: with state[28] or state[156] at 0x80, key_down[28] becomes
    // 1.
    for (int i = 0; i < 128; ++i) key_down[i] = static_cast<uint8_t>((state[i] | state[i + 128]) >> 7);
}

}  // namespace vq

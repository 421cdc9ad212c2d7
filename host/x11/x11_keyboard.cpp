/*
 * Maps X key events and keymaps onto PC keyboard terms: set-1 scan codes from the keycode, virtual
 * keys from the keysyms, and one character from the event's text. Scan codes come from the keycode
 * alone, so they do not change with the layout; virtual keys follow the layout's keysyms. The two
 * state builders take a bitmap of held keycodes, as XQueryKeymap fills it, and build a 256-entry
 * table with 0x80 for each held key, one by virtual key and one by scan code.
 */
#include "host/x11/x11_keyboard.h"

#include <cstring>

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace vq {

namespace {

// X keycodes are the input (evdev) codes plus 8; codes 1 to 88 are used unchanged as set-1 scan
// codes.
constexpr int EVDEV_OFFSET = 8;
constexpr int LAST_PLAIN_CODE = 88;

struct EnhancedKey {
    int evdev;
    int scan;
};

// Input codes above 88 that the PC keyboard sends as extended set-1 codes.
constexpr EnhancedKey enhanced_keys[] = {
    {96, 0x1C},  {97, 0x1D},  {98, 0x35},  {99, 0x37},  {100, 0x38}, {102, 0x47},
    {103, 0x48}, {104, 0x49}, {105, 0x4B}, {106, 0x4D}, {107, 0x4F}, {108, 0x50},
    {109, 0x51}, {110, 0x52}, {111, 0x53}, {119, 0x45}, {125, 0x5B}, {126, 0x5C},
    {127, 0x5D},
};

struct KeysymKey {
    KeySym keysym;
    int vk;
};

// Searched only after the ranges in vk_from_keysym; both sides of Shift, Control and Alt give the
// generic key, and ISO_Level3_Shift counts as Alt.
constexpr KeysymKey named_keys[] = {
    {XK_BackSpace, VK_BACK},   {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},    {XK_KP_Enter, VK_RETURN},   {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL}, {XK_Escape, VK_ESCAPE},    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},         {XK_End, VK_END},
    {XK_Home, VK_HOME},        {XK_Left, VK_LEFT},         {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},      {XK_Down, VK_DOWN},         {XK_Print, VK_SNAPSHOT},
    {XK_Insert, VK_INSERT},    {XK_Delete, VK_DELETE},     {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},     {XK_Menu, VK_APPS},         {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},       {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Home, VK_HOME},     {XK_KP_Up, VK_UP},          {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Left, VK_LEFT},     {XK_KP_Begin, VK_CLEAR},    {XK_KP_Right, VK_RIGHT},
    {XK_KP_End, VK_END},       {XK_KP_Down, VK_DOWN},      {XK_KP_Next, VK_NEXT},
    {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE},  {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL}, {XK_Shift_L, VK_SHIFT},   {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},       {XK_ISO_Level3_Shift, VK_MENU}, {XK_Meta_L, VK_MENU},
    {XK_semicolon, VK_OEM_1},  {XK_equal, VK_OEM_PLUS},    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},  {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},      {XK_bracketleft, VK_OEM_4}, {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7}, {XK_less, VK_OEM_102},
};

// Letters of either case give the uppercase letter's code, so XK_a and XK_A both give 65; F keys
// and keypad digits count up from VK_F1 and VK_NUMPAD0, so XK_F5 gives VK_F1 + 4. An unknown
// keysym gives 0.
int vk_from_keysym(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<int>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return static_cast<int>('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F24) return VK_F1 + static_cast<int>(sym - XK_F1);
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return VK_NUMPAD0 + static_cast<int>(sym - XK_KP_0);
    if (sym == XK_KP_Decimal || sym == XK_KP_Separator) return VK_DECIMAL;
    for (const KeysymKey &k : named_keys) {
        if (k.keysym == sym) return k.vk;
    }
    return 0;
}

// Keys whose left and right sides have their own virtual key as well as
// the generic one.
struct SidedKey {
    int evdev;
    int sided_vk;
    int generic_vk;
};
constexpr SidedKey sided_keys[] = {
    {42, VK_LSHIFT, VK_SHIFT},    {54, VK_RSHIFT, VK_SHIFT}, {29, VK_LCONTROL, VK_CONTROL},
    {97, VK_RCONTROL, VK_CONTROL}, {56, VK_LMENU, VK_MENU},  {100, VK_RMENU, VK_MENU},
};

}  // namespace

X11ScanCode x11_scan_code(unsigned keycode) {
    // Keycode 38 is input code 30 and gives scan code 30, not extended; keycode 104 is input code
    // 96 and gives 0x1C, extended. A code in neither range gives {0, false}, which callers take as
    // no scan code.
    int evdev = static_cast<int>(keycode) - EVDEV_OFFSET;
    if (evdev >= 1 && evdev <= LAST_PLAIN_CODE) return {evdev, false};
    for (const EnhancedKey &k : enhanced_keys) {
        if (k.evdev == evdev) return {k.scan, true};
    }
    return {0, false};
}

int x11_virtual_key(XKeyEvent *event) {
    // The first keysym names the key, so Shift does not change it. With Mod2 set, a key whose
    // second keysym is a keypad digit or decimal point reports that one instead.
    KeySym base = XLookupKeysym(event, 0);
    if (event->state & Mod2Mask) {
        KeySym numlocked = XLookupKeysym(event, 1);
        if ((numlocked >= XK_KP_0 && numlocked <= XK_KP_9) || numlocked == XK_KP_Decimal) {
            return vk_from_keysym(numlocked);
        }
    }
    return vk_from_keysym(base);
}

int x11_event_char(XKeyEvent *event) {
    char text[8];
    KeySym sym = 0;
    int n = XLookupString(event, text, sizeof text, &sym, nullptr);
    // X makes no text of the shifted Tab, and Return and BackSpace keep
    // their characters under Ctrl; a PC keyboard gives Tab, line feed and
    // delete there.
    if (sym == XK_ISO_Left_Tab) return '\t';
    if ((sym == XK_Return || sym == XK_KP_Enter) && (event->state & ControlMask)) return '\n';
    if (sym == XK_BackSpace && (event->state & ControlMask)) return 0x7F;
    // Text of more than one byte, or of none, gives 0.
    return n == 1 ? static_cast<unsigned char>(text[0]) : 0;
}

void x11_keyboard_state(Display *display, const char keys[X11_KEYMAP_BYTES], uint8_t state[256]) {
    std::memset(state, 0, 256);
    // Starts at 8, the lowest keycode X uses. The sided table marks both the side's key and the
    // generic one, so a held input code 97 sets VK_RCONTROL and VK_CONTROL.
    for (int keycode = 8; keycode < 256; ++keycode) {
        if (!(keys[keycode / 8] & (1 << (keycode % 8)))) continue;
        int evdev = keycode - EVDEV_OFFSET;
        KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0);
        if (int v = vk_from_keysym(sym)) state[v] = 0x80;
        // Keypad keys count as their digit keys too, so a held key shows up
        // whichever NumLock state its events were translated under.
        KeySym numlocked = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 1);
        if (numlocked >= XK_KP_0 && numlocked <= XK_KP_9) state[vk_from_keysym(numlocked)] = 0x80;
        for (const SidedKey &k : sided_keys) {
            if (k.evdev == evdev) state[k.sided_vk] = state[k.generic_vk] = 0x80;
        }
    }
}

// Indexed by scan code, with extended codes moved up by 128: keycode 104 sets entry 0x1C + 128 =
// 156, and keycode 38 sets entry 30. Keys with no scan code are left out.
void x11_key_device_state(const char keymap[X11_KEYMAP_BYTES], uint8_t state[256]) {
    std::memset(state, 0, 256);
    for (int keycode = 8; keycode < X11_KEYMAP_BYTES * 8; ++keycode) {
        if (!(keymap[keycode / 8] & (1 << (keycode % 8)))) continue;
        X11ScanCode scan = x11_scan_code(static_cast<unsigned>(keycode));
        if (scan.code != 0) state[scan.code + (scan.extended ? 128 : 0)] = 0x80;
    }
}

}  // namespace vq

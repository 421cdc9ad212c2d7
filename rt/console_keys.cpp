// Console keyboard input: the terminal's key events turned into key codes by
// the same translation as in graphics mode, Alt+keypad character entry, the
// close notification, and the ring of 512 codes that the key queries read.
#include "host/clock.h"
#include "host/term/term_keyboard.h"
#include "host/term/term_mode.h"
#include "host/window_platform.h"
#include "rt/console_terminal.h"
#include "rt/console_text.h"
#include "rt/key_translate.h"

namespace vq {

namespace {

constexpr int RING_SIZE = 512;

// The ring: equal indices mean empty, so at most RING_SIZE - 1 codes.
struct ConsoleKeyRing {
    int codes[RING_SIZE];
    int write;
    int read;
    int posted;
};
ConsoleKeyRing ring{};
// The decimal number typed so far on the keypad while Alt is held (0 none).
int alt_code = 0;
bool ctrl_handler_installed = false;
bool input_ended = false;
std::vector<TermKeyEvent> events;

// Alt only: an Alt bit, and neither Ctrl nor Shift.
bool alt_only(int modifiers) { return (modifiers & MOD_ALT) && !(modifiers & (MOD_CTRL | MOD_SHIFT)); }
bool keypad_digit(int vk) { return vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9; }

void complete_alt_entry() {
    con_post_key(alt_code & 0xFF);
    alt_code = 0;
}

// Only the low byte of the number counts; above 255 it is kept as its low
// byte plus 256, which stays non-zero and cannot overflow however many
// digits are typed.
void add_alt_digit(int digit) {
    alt_code = alt_code * 10 + digit;
    if (alt_code >= 256) alt_code = alt_code % 256 + 256;
}

double now_ms() { return host_clock().now_seconds() * 1000.0; }

}  // namespace

void con_key_event(const TermKeyEvent &e) {
    bool alt = alt_only(e.modifiers);
    if (!e.key_down) {
        if (keypad_digit(e.vk) || alt) return;
        if (alt_code != 0) complete_alt_entry();
        return;
    }
    if (e.repeat == 0) return;
    int code = translate_key(e.ch, e.scan, e.vk, e.modifiers);
    if (keypad_digit(e.vk) && alt) {
        add_alt_digit(e.vk - VK_NUMPAD0);
        if (code != KEY_NONE) con_post_key(code);
    } else if (code != KEY_NONE) {
        alt_code = 0;
        con_post_key(code);
    } else if (!alt && alt_code != 0) {
        complete_alt_entry();
    }
}

int con_pump_input() {
    if (!ctrl_handler_installed) {
        term_mode_catch_close_signals();
        ctrl_handler_installed = true;
    }
    con_terminal();
    term_mode_enter_raw();
    events.clear();
    if (!term_keyboard_read(now_ms(), events)) input_ended = true;
    for (const TermKeyEvent &e : events) con_key_event(e);
    for (int n = term_mode_take_close_signals(); n > 0; --n) con_close_handler(CON_CLOSE_EVENT);
    return 0;
}

void con_post_key(int code) {
    ring.codes[ring.write] = code;
    ring.write = (ring.write + 1) % RING_SIZE;
    if (ring.write == ring.read) ring.read = (ring.read + 1) % RING_SIZE;
    ring.posted = 1;
}

int con_check_posted() {
    con_pump_input();
    int posted = ring.posted;
    ring.posted = 0;
    return posted;
}

int con_take_key() {
    con_pump_input();
    if (ring.read == ring.write) return -1;
    int code = ring.codes[ring.read];
    ring.read = (ring.read + 1) % RING_SIZE;
    con_check_posted();
    return code;
}

int con_peek_key() {
    con_pump_input();
    return ring.read == ring.write ? -1 : ring.codes[ring.read];
}

// Called on the program's thread: the signal handlers behind the
// notifications only count them.
int con_close_handler(int notification) {
    if (notification != CON_CLOSE_EVENT && notification != CON_LOGOFF_EVENT &&
        notification != CON_SHUTDOWN_EVENT)
        return 0;
    con_post_key(VQ_KEY_CLOSE);
    return 1;
}

bool con_input_ended() { return input_ended; }

StringDescriptor *con_key_read() {
    int code = con_take_key();
    if (code == -1) return rt_str_empty();
    StringDescriptor *s = rt_str_alloc_temp(nullptr, code > 255 ? 2 : 1);
    if (!s) return rt_str_empty();
    if (code > 255) {
        s->data[0] = static_cast<char>(255);
        s->data[1] = static_cast<char>((code >> 8) & 0xFF);
    } else {
        s->data[0] = static_cast<char>(code);
    }
    return s;
}

// Once input has ended no key can come: the wait ends with 0, no key.
int con_key_wait() {
    int code = con_take_key();
    while (code == -1) {
        if (input_ended) return 0;
        rt_sleep(-1);
        code = con_take_key();
    }
    return code;
}

int con_key_waiting() { return con_peek_key() != -1 ? 1 : 0; }

}  // namespace vq

#include "host/term/term_keyboard.h"

#include <csignal>
#include <cstdint>

#include <sys/stat.h>
#include <unistd.h>

#include "host/term/term_input.h"
#include "host/term/term_output.h"
#include "host/window_platform.h"

namespace vq {

namespace {

// Disambiguate escape codes (1), report key releases (2), report every key
// as an escape code (8, so that plain keys and the modifiers are released
// too) and send the typed text along (16).
constexpr const char PROTOCOL_ON[] = "\x1b[>27u";
constexpr const char PROTOCOL_OFF[] = "\x1b[<u";
// The protocol query, the cursor position report and the primary device
// attributes, which every terminal answers, last: its answer ends the wait.
constexpr const char PROBE[] = "\x1b[?u\x1b[6n\x1b[c";
constexpr int READ_SIZE = 4096;
constexpr int PROBE_SLICE_MS = 10;

TermKeyParser parser;
std::vector<TermKeyEvent> kept;  // keys typed during the probe
bool protocol_on = false;

// With the protocol on, Ctrl+C, Ctrl+\ and Ctrl+Z arrive as escape codes
// instead of the bytes from which the terminal driver makes its signals;
// they are made signals again, for the foreground process group as the
// driver would.
bool raise_driver_signal(const TermKeyEvent &key) {
    if (!protocol_on || !key.key_down) return false;
    if ((key.modifiers & (MOD_CTRL | MOD_ALT | MOD_SHIFT)) != MOD_LEFT_CTRL &&
        (key.modifiers & (MOD_CTRL | MOD_ALT | MOD_SHIFT)) != MOD_RIGHT_CTRL)
        return false;
    int sig = key.vk == 'C' ? SIGINT : key.vk == VK_OEM_5 ? SIGQUIT : key.vk == 'Z' ? SIGTSTP : 0;
    if (sig == 0) return false;
    pid_t group = tcgetpgrp(STDIN_FILENO);
    kill(group > 0 ? -group : 0, sig);
    return true;
}

void deliver(const std::vector<TermKeyEvent> &parsed, std::vector<TermKeyEvent> &out) {
    for (const TermKeyEvent &key : parsed) {
        if (!raise_driver_signal(key)) out.push_back(key);
    }
}

}  // namespace

bool term_keyboard_same_terminal() {
    struct stat in {}, out {};
    if (!term_input_is_terminal() || !term_output_is_terminal()) return false;
    if (fstat(STDIN_FILENO, &in) != 0 || fstat(STDOUT_FILENO, &out) != 0) return false;
    return in.st_rdev == out.st_rdev;
}

TermProbe term_keyboard_probe(int timeout_ms) {
    TermProbe probe{};
    if (!term_output_write(PROBE, sizeof PROBE - 1)) return probe;
    parser.expect_cursor_report(true);
    uint8_t bytes[READ_SIZE];
    for (int waited = 0; !parser.replies().device_attributes && waited < timeout_ms; waited += PROBE_SLICE_MS) {
        if (!term_input_wait(PROBE_SLICE_MS)) continue;
        int n = term_input_read(bytes, sizeof bytes);
        if (n < 0) break;
        parser.feed(bytes, static_cast<size_t>(n), 0.0, kept);
    }
    parser.expect_cursor_report(false);
    const TermReplies &replies = parser.replies();
    probe.cursor_row = replies.cursor_row;
    probe.cursor_col = replies.cursor_col;
    if (replies.keyboard_flags >= 0 && term_output_write(PROTOCOL_ON, sizeof PROTOCOL_ON - 1)) protocol_on = true;
    probe.keyboard_protocol = protocol_on;
    return probe;
}

const char *term_keyboard_enter_sequence() { return protocol_on ? PROTOCOL_ON : ""; }
const char *term_keyboard_leave_sequence() { return protocol_on ? PROTOCOL_OFF : ""; }

bool term_keyboard_read(double now_ms, std::vector<TermKeyEvent> &out) {
    deliver(kept, out);
    kept.clear();
    bool terminal = term_input_is_terminal();
    uint8_t bytes[READ_SIZE];
    bool open = true;
    std::vector<TermKeyEvent> parsed;
    for (;;) {
        int n = term_input_read(bytes, sizeof bytes);
        open = n != TERM_INPUT_ENDED;
        if (n <= 0) break;
        if (!terminal) {
            for (int i = 0; i < n; ++i) out.push_back({true, 1, 0, 0, bytes[i], 0});
            continue;
        }
        parser.feed(bytes, static_cast<size_t>(n), now_ms, parsed);
    }
    if (terminal) parser.expire(now_ms, parsed);
    deliver(parsed, out);
    return open;
}

}  // namespace vq

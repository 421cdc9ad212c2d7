// Terminal input bytes into key events.
//
// A terminal sends a key as a character (UTF-8 or a single byte), a control
// code, or an escape sequence: the CSI and SS3 forms of xterm-compatible
// terminals (with a modifier parameter), ESC before a key for Alt, and the
// progressive keyboard protocol's CSI ... u form, which also reports key
// releases and tells the keypad and the modifier keys apart. The parser turns
// each into the key event a PC keyboard would give for the same key: the
// virtual key, the set-1 scan code, the code page 437 character and the
// modifier word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq {

struct TermKeyEvent {
    bool key_down;
    int repeat;     // always 1: a held key repeats as further key-downs
    int vk;         // virtual key, 0 when the key is known by its character only
    int scan;       // set-1 scan code; enhanced keys carry MOD_ENHANCED
    int ch;         // code page 437 character, 0 when the key gives none
    int modifiers;  // the modifier word
};

// Answers to the console's own queries, which arrive among the keys.
struct TermReplies {
    int cursor_row = 0;        // 1-based; 0 until a position report came
    int cursor_col = 0;
    int keyboard_flags = -1;   // the progressive protocol's flags; -1: never answered
    bool device_attributes = false;  // the primary device attributes answer came
};

class TermKeyParser {
public:
    // How long an ESC (or an unfinished sequence) waits for the rest before
    // it counts as typed on its own.
    static constexpr double ESCAPE_TIMEOUT_MS = 50.0;

    // Parses bytes that were read at now_ms; finished keys are appended.
    void feed(const uint8_t *bytes, size_t count, double now_ms, std::vector<TermKeyEvent> &out);
    // Settles what has waited ESCAPE_TIMEOUT_MS or longer: a lone ESC is the
    // Esc key, ESC [ and ESC O are Alt+[ and Alt+O, other unfinished
    // sequences are dropped, an unfinished UTF-8 character is taken byte by
    // byte as Latin-1.
    void expire(double now_ms, std::vector<TermKeyEvent> &out);
    // True while bytes wait for the rest of their key.
    bool pending() const { return state_ != State::ground; }

    // While set, CSI row ; column R is a cursor position report, not F3.
    void expect_cursor_report(bool expect) { expect_cursor_report_ = expect; }
    const TermReplies &replies() const { return replies_; }

private:
    enum class State { ground, escape, csi, ss3, utf8 };
    static constexpr int MAX_SEQUENCE = 64;

    State state_ = State::ground;
    double now_ms_ = 0;      // when the bytes being fed were read
    double started_ms_ = 0;  // when the pending key's first byte was read
    bool alt_prefix_ = false;        // an ESC came before this key
    char sequence_[MAX_SEQUENCE];    // parameter and intermediate bytes
    int sequence_length_ = 0;
    bool sequence_too_long_ = false;
    uint8_t utf8_[4];
    int utf8_length_ = 0, utf8_needed_ = 0;
    bool expect_cursor_report_ = false;
    TermReplies replies_;

    void ground_byte(uint8_t byte, std::vector<TermKeyEvent> &out);
    void escape_byte(uint8_t byte, std::vector<TermKeyEvent> &out);
    void sequence_byte(uint8_t byte, std::vector<TermKeyEvent> &out);
    void utf8_byte(uint8_t byte, std::vector<TermKeyEvent> &out);
    void finish_csi(uint8_t final_byte, std::vector<TermKeyEvent> &out);
    void finish_ss3(uint8_t final_byte, std::vector<TermKeyEvent> &out);
    void flush_utf8_as_latin1(std::vector<TermKeyEvent> &out);
    void start(State state);
    void emit(TermKeyEvent event, std::vector<TermKeyEvent> &out);
};

// The whole of a byte string as a terminal would deliver it, with every
// pending sequence settled at the end as after the timeout. Holds no state
// between calls (a fuzzing entry point).
void term_keys_parse(const uint8_t *bytes, size_t count, std::vector<TermKeyEvent> &out);

}  // namespace vq

#include "host/term/term_keys.h"

#include <cstring>

#include "host/term/cp437.h"
#include "host/term/term_keymap.h"
#include "host/window_platform.h"

namespace vq {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr int MAX_FIELDS = 8;
constexpr int MAX_SUBFIELDS = 4;
constexpr int MISSING = -1;
constexpr int NUMBER_LIMIT = 10000000;  // far above any key number; stops overflow

constexpr int EVENT_RELEASE = 3;

constexpr int CSI_MODIFY_OTHER_KEYS = 27;  // CSI 27 ; modifiers ; character ~
constexpr int CSI_PASTE_START = 200;
constexpr int CSI_PASTE_END = 201;

// The parameters of a CSI sequence: fields separated by ';', each with
// sub-fields separated by ':'; MISSING where a number was left out.
struct Parameters {
    char marker = 0;  // a private marker '<', '=', '>' or '?' before the fields
    bool intermediate = false;
    int count = 0;
    int field[MAX_FIELDS][MAX_SUBFIELDS];

    int get(int f, int sub, int fallback) const {
        if (f >= count || field[f][sub] == MISSING) return fallback;
        return field[f][sub];
    }
};

Parameters parse_parameters(const char *bytes, int length) {
    Parameters p;
    for (auto &f : p.field)
        for (int &v : f) v = MISSING;
    int i = 0;
    if (length > 0 && std::strchr("<=>?", bytes[0])) p.marker = bytes[i++];
    int f = 0, sub = 0;
    p.count = 1;
    for (; i < length; ++i) {
        char c = bytes[i];
        if (c >= '0' && c <= '9') {
            if (f < MAX_FIELDS && sub < MAX_SUBFIELDS) {
                int &v = p.field[f][sub];
                v = v == MISSING ? 0 : v;
                if (v < NUMBER_LIMIT) v = v * 10 + (c - '0');
            }
        } else if (c == ';') {
            ++f;
            sub = 0;
            if (f < MAX_FIELDS) p.count = f + 1;
        } else if (c == ':') {
            ++sub;
        } else if (c < 0x30) {
            p.intermediate = true;
        }
    }
    return p;
}

bool is_keypad_digit(int vk) { return vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9; }

bool alt_only(int modifiers) {
    return (modifiers & MOD_ALT) && !(modifiers & (MOD_CTRL | MOD_SHIFT));
}

// A modifier key's own bit: set while it goes down, already clear when it
// comes up, as a PC keyboard reports it.
int own_modifier_bit(const TermKeyEvent &key) {
    bool right = key.modifiers & MOD_ENHANCED;
    switch (key.vk) {
    case VK_SHIFT: return MOD_SHIFT;
    case VK_CONTROL: return right ? MOD_RIGHT_CTRL : MOD_LEFT_CTRL;
    case VK_MENU: return right ? MOD_RIGHT_ALT : MOD_LEFT_ALT;
    default: return 0;
    }
}

int cp437_of(uint32_t code_point) {
    return code_point < 0x80 ? static_cast<int>(code_point) : cp437_from_unicode(code_point);
}

// A character key of the progressive protocol: the key is known by its
// unshifted character; the character it typed is the text field when the
// terminal sent one, else what the US layout gives with the modifiers.
TermKeyEvent protocol_char_key(uint32_t unshifted, int modifiers, int text) {
    TermKeyEvent key = term_keymap_char(unshifted, 0);
    uint32_t typed = text > 0 ? static_cast<uint32_t>(text) : term_keymap_apply_modifiers(unshifted, modifiers);
    key.ch = cp437_of(typed);
    key.modifiers = (key.modifiers & MOD_ENHANCED) | modifiers;
    return key;
}

}  // namespace

void TermKeyParser::start(State state) {
    if (state_ == State::ground) started_ms_ = now_ms_;
    state_ = state;
}

void TermKeyParser::emit(TermKeyEvent event, std::vector<TermKeyEvent> &out) {
    if (alt_prefix_) event.modifiers |= MOD_LEFT_ALT;
    alt_prefix_ = false;
    // Alt with keypad digits enters a character by its number: the digits
    // themselves type nothing.
    if (is_keypad_digit(event.vk) && alt_only(event.modifiers)) event.ch = 0;
    out.push_back(event);
}

void TermKeyParser::feed(const uint8_t *bytes, size_t count, double now_ms, std::vector<TermKeyEvent> &out) {
    now_ms_ = now_ms;
    for (size_t i = 0; i < count; ++i) {
        switch (state_) {
        case State::ground: ground_byte(bytes[i], out); break;
        case State::escape: escape_byte(bytes[i], out); break;
        case State::csi:
        case State::ss3: sequence_byte(bytes[i], out); break;
        case State::utf8: utf8_byte(bytes[i], out); break;
        }
    }
}

void TermKeyParser::expire(double now_ms, std::vector<TermKeyEvent> &out) {
    if (state_ == State::ground || now_ms - started_ms_ < ESCAPE_TIMEOUT_MS) return;
    State state = state_;
    state_ = State::ground;
    switch (state) {
    case State::escape: emit(term_keymap_char(ESC, 0), out); break;
    case State::csi:
    case State::ss3:
        if (sequence_length_ == 0 && !sequence_too_long_) {
            alt_prefix_ = true;
            emit(term_keymap_char(state == State::csi ? '[' : 'O', 0), out);
        }
        alt_prefix_ = false;
        break;
    case State::utf8: flush_utf8_as_latin1(out); break;
    case State::ground: break;
    }
}

void TermKeyParser::ground_byte(uint8_t byte, std::vector<TermKeyEvent> &out) {
    if (byte == ESC) {
        start(State::escape);
        return;
    }
    if (byte >= 0xC2 && byte <= 0xF4) {
        utf8_[0] = byte;
        utf8_length_ = 1;
        utf8_needed_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        start(State::utf8);
        return;
    }
    // ASCII, or a byte that starts no UTF-8 character: taken as Latin-1.
    emit(term_keymap_char(byte, 0), out);
}

void TermKeyParser::escape_byte(uint8_t byte, std::vector<TermKeyEvent> &out) {
    switch (byte) {
    case '[':
    case 'O':
        sequence_length_ = 0;
        sequence_too_long_ = false;
        state_ = byte == '[' ? State::csi : State::ss3;
        return;
    case ESC:
        // ESC ESC: Alt with the key that follows, which may be Esc itself.
        if (alt_prefix_) emit(term_keymap_char(ESC, 0), out);
        alt_prefix_ = true;
        return;
    default:
        state_ = State::ground;
        alt_prefix_ = true;
        ground_byte(byte, out);
        return;
    }
}

void TermKeyParser::sequence_byte(uint8_t byte, std::vector<TermKeyEvent> &out) {
    if (byte >= 0x20 && byte <= 0x3F) {
        if (sequence_length_ < MAX_SEQUENCE) sequence_[sequence_length_++] = static_cast<char>(byte);
        else sequence_too_long_ = true;
        return;
    }
    State state = state_;
    state_ = State::ground;
    if (byte >= 0x40 && byte <= 0x7E) {
        if (!sequence_too_long_) {
            if (state == State::csi) finish_csi(byte, out);
            else finish_ss3(byte, out);
        }
        alt_prefix_ = false;
        return;
    }
    // A byte that cannot be part of the sequence ends it unfinished; the
    // byte itself is a key (or the start of the next one).
    alt_prefix_ = false;
    ground_byte(byte, out);
}

void TermKeyParser::utf8_byte(uint8_t byte, std::vector<TermKeyEvent> &out) {
    if ((byte & 0xC0) != 0x80) {
        flush_utf8_as_latin1(out);
        ground_byte(byte, out);
        return;
    }
    utf8_[utf8_length_++] = byte;
    if (utf8_length_ < utf8_needed_) return;
    uint32_t code_point = utf8_[0] & (0x7F >> utf8_needed_);
    for (int i = 1; i < utf8_length_; ++i) code_point = (code_point << 6) | (utf8_[i] & 0x3F);
    static constexpr uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < smallest[utf8_needed_] || code_point > 0x10FFFF ||
        (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        flush_utf8_as_latin1(out);
        return;
    }
    state_ = State::ground;
    emit(term_keymap_char(code_point, 0), out);
}

void TermKeyParser::flush_utf8_as_latin1(std::vector<TermKeyEvent> &out) {
    state_ = State::ground;
    for (int i = 0; i < utf8_length_; ++i) emit(term_keymap_char(utf8_[i], 0), out);
    utf8_length_ = 0;
}

void TermKeyParser::finish_csi(uint8_t final_byte, std::vector<TermKeyEvent> &out) {
    Parameters p = parse_parameters(sequence_, sequence_length_);
    if (p.intermediate) return;
    if (p.marker == '?') {
        if (final_byte == 'u') replies_.keyboard_flags = p.get(0, 0, 0);
        if (final_byte == 'c') replies_.device_attributes = true;
        return;
    }
    if (p.marker) return;
    if (final_byte == 'R' && expect_cursor_report_ && p.count == 2) {
        replies_.cursor_row = p.get(0, 0, 1);
        replies_.cursor_col = p.get(1, 0, 1);
        expect_cursor_report_ = false;
        return;
    }

    int modifiers = term_keymap_modifiers(p.get(1, 0, 1));
    bool released = p.get(1, 1, 1) == EVENT_RELEASE;
    int number = p.get(0, 0, 1);
    TermKeyEvent key{};
    if (final_byte == 'u') {
        number = p.get(0, 0, MISSING);
        if (number <= 0) return;
        if (!term_keymap_functional(static_cast<uint32_t>(number), key)) {
            if (number >= 0xE000) return;  // a private-use key this console has no use for
            key = protocol_char_key(static_cast<uint32_t>(number), modifiers, p.get(2, 0, 0));
        }
    } else if (final_byte == '~' && number == CSI_MODIFY_OTHER_KEYS) {
        int character = p.get(2, 0, 0);
        if (character <= 0 || character >= 0x110000) return;
        key = term_keymap_char(static_cast<uint32_t>(character), 0);
    } else if (final_byte == '~' && (number == CSI_PASTE_START || number == CSI_PASTE_END)) {
        return;
    } else if (!term_keymap_csi(final_byte, number, key)) {
        return;
    }
    key.modifiers |= modifiers;
    key.key_down = !released;
    if (int own = own_modifier_bit(key)) {
        if (key.key_down) key.modifiers |= own;
        else key.modifiers &= ~own;
    }
    emit(key, out);
}

void TermKeyParser::finish_ss3(uint8_t final_byte, std::vector<TermKeyEvent> &out) {
    TermKeyEvent key{};
    if (!term_keymap_ss3(final_byte, key)) return;
    // Some terminals put the modifier parameter straight after ESC O.
    Parameters p = parse_parameters(sequence_, sequence_length_);
    int parameter = p.count > 1 ? p.get(1, 0, 1) : p.get(0, 0, 1);
    key.modifiers |= term_keymap_modifiers(parameter);
    emit(key, out);
}

void term_keys_parse(const uint8_t *bytes, size_t count, std::vector<TermKeyEvent> &out) {
    TermKeyParser parser;
    parser.feed(bytes, count, 0.0, out);
    parser.expire(TermKeyParser::ESCAPE_TIMEOUT_MS, out);
}

}  // namespace vq

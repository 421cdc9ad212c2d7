/*
 * Checks that term_keys_parse and TermKeyParser turn raw terminal bytes into key events, and that
 * translate_key turns those events into the key codes the console posts. Most tests parse a whole
 * byte string through events_of, then codes_of keeps the translated key-down codes and compares
 * them with the expected list. The parser tests call feed and expire with explicit millisecond
 * times, to show that an unfinished sequence or a lone Esc stays pending until more bytes arrive
 * or the timeout passes. Other tests read the parser's stored query replies and the vk, scan and
 * modifier fields of single events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/term/term_keys.h"
#include "host/window_platform.h"
#include "rt/key_translate.h"

namespace vq {
namespace {

// Parses everything in one call with no clock, and the cases below expect a trailing lone Esc or
// ESC [ to come out as a key anyway.
std::vector<TermKeyEvent> events_of(const std::string &bytes) {
    std::vector<TermKeyEvent> events;
    term_keys_parse(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), events);
    return events;
}

// The key codes of the key-down events, as the console posts them.
std::vector<int> codes_of(const std::vector<TermKeyEvent> &events) {
    std::vector<int> codes;
    for (const TermKeyEvent &e : events) {
        if (!e.key_down) continue;
        int code = translate_key(e.ch, e.scan, e.vk, e.modifiers);
        if (code != KEY_NONE) codes.push_back(code);
    }
    return codes;
}

std::vector<int> codes_of(const std::string &bytes) { return codes_of(events_of(bytes)); }

// Builds an extended key code with the value in the high byte and 0xFF in the low byte, e.g.
// ext(0x1A) is 0x1AFF, the same form as the literal codes in the tables.
constexpr int ext(int e) { return (e << 8) | 0xFF; }

// One table row: a label streamed into the failure message, the input bytes, and the key codes
// expected in order.
struct Case {
    const char *name;
    std::string bytes;
    std::vector<int> codes;
};

TEST(TermKeys, SequencesOfXtermCompatibleTerminalsGiveTheGraphicsCodes) {
    const Case cases[] = {
        {"F1 (SS3)", "\x1bOP", {0x3BFF}},
        {"F1 (CSI)", "\x1b[11~", {0x3BFF}},
        {"Shift+F1", "\x1b[1;2P", {0x54FF}},
        {"Ctrl+F1", "\x1b[1;5P", {0x5EFF}},
        {"Alt+F1", "\x1b[1;3P", {0x68FF}},
        {"F4", "\x1bOS", {0x3EFF}},
        {"F5", "\x1b[15~", {0x3FFF}},
        {"F10", "\x1b[21~", {0x44FF}},
        {"F11", "\x1b[23~", {0x85FF}},
        {"F12", "\x1b[24~", {0x86FF}},
        {"Shift+F12", "\x1b[24;2~", {0x88FF}},
        {"Up", "\x1b[A", {0x48FF}},
        {"Up (application mode)", "\x1bOA", {0x48FF}},
        {"Ctrl+Up", "\x1b[1;5A", {0x8DFF}},
        {"Alt+Up", "\x1b[1;3A", {0x98FF}},
        {"Alt+Up as ESC prefix", "\x1b\x1b[A", {0x98FF}},
        {"Down Left Right", "\x1b[B\x1b[D\x1b[C", {0x50FF, 0x4BFF, 0x4DFF}},
        {"Home (1~)", "\x1b[1~", {0x47FF}},
        {"Home (H)", "\x1b[H", {0x47FF}},
        {"End (4~ and F)", "\x1b[4~\x1b[F", {0x4FFF, 0x4FFF}},
        {"PgUp PgDn", "\x1b[5~\x1b[6~", {0x49FF, 0x51FF}},
        {"Ins", "\x1b[2~", {0x52FF}},
        {"Del", "\x1b[3~", {0x53FF}},
        {"Ctrl+Del", "\x1b[3;5~", {0x93FF}},
        {"Shift+Tab", "\x1b[Z", {0x0FFF}},
        {"Alt+A", "\x1b" "a", {0x1EFF}},
        {"Alt+Shift+A", "\x1b" "A", {0x1EFF}},
        {"Alt+Enter", "\x1b\r", {0x1CFF}},
        {"Alt+1", "\x1b" "1", {0x78FF}},
        {"Ctrl+A", "\x01", {1}},
        {"Ctrl+Z", "\x1a", {26}},
        {"Enter", "\r", {13}},
        {"line feed", "\n", {10}},
        {"Tab", "\t", {9}},
        {"Backspace (DEL and BS)", "\x7f\x08", {8, 8}},
        {"printable ASCII", "aZ!~ ", {'a', 'Z', '!', '~', ' '}},
        {"e acute (UTF-8)", "\xc3\xa9", {130}},
        {"box drawing (UTF-8)", "\xe2\x95\x94", {0xC9}},
        {"no code page 437 form", "\xe2\x82\xac", {'?'}},
        {"Latin-1 byte, not UTF-8", "\xe9x", {130, 'x'}},
        {"Esc alone, after the timeout", "\x1b", {27}},
        {"Alt+[ (ESC [ timing out)", "\x1b[", {ext(0x1A)}},
        {"keypad in application mode", "\x1bOp\x1bOx\x1bOk\x1bOM", {'0', '8', '+', 13}},
        {"unknown sequences vanish", "\x1b[99~\x1b[?1;2c\x1b[200~x", {'x'}},
        {"a broken sequence gives way to the next key", "\x1b[1;\x1b[B", {0x50FF}},
    };
    // Each case is parsed on its own, so leftover bytes from one case cannot run into the next.
    for (const Case &c : cases) EXPECT_EQ(codes_of(c.bytes), c.codes) << c.name;
}

TEST(TermKeys, EventsNameTheKeyAsAPcKeyboardDoes) {
    std::vector<TermKeyEvent> up = events_of("\x1b[A");
    ASSERT_EQ(up.size(), 1u);
    EXPECT_TRUE(up[0].key_down);
    EXPECT_EQ(up[0].repeat, 1);
    EXPECT_EQ(up[0].vk, VK_UP);
    EXPECT_EQ(up[0].scan, 0x48);
    EXPECT_EQ(up[0].ch, 0);
    EXPECT_EQ(up[0].modifiers, MOD_ENHANCED);

    std::vector<TermKeyEvent> question = events_of("?");
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0].vk, VK_OEM_2);
    EXPECT_EQ(question[0].scan, 53);
    EXPECT_EQ(question[0].modifiers, MOD_SHIFT);
}

// The expire call at 10 ms must not emit anything from the unfinished ESC [ 1 ; sequence. The rest
// arrives at 20 ms and completes it as a single Ctrl+Up, 0x8DFF.
TEST(TermKeys, ASequenceSplitAcrossReadsIsOneKey) {
    TermKeyParser parser;
    std::vector<TermKeyEvent> out;
    const uint8_t first[] = {0x1B, '[', '1', ';'};
    const uint8_t second[] = {'5', 'A'};
    parser.feed(first, sizeof first, 0.0, out);
    parser.expire(10.0, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(parser.pending());
    parser.feed(second, sizeof second, 20.0, out);
    EXPECT_EQ(codes_of(out), std::vector<int>{0x8DFF});
    EXPECT_FALSE(parser.pending());
}

// The timeout boundary is inclusive. One millisecond before 100 + ESCAPE_TIMEOUT_MS nothing is
// emitted, and at exactly that time the Esc comes out as 27.
TEST(TermKeys, EscWaitsForTheTimeoutBeforeItCountsAlone) {
    TermKeyParser parser;
    std::vector<TermKeyEvent> out;
    const uint8_t esc = 0x1B;
    parser.feed(&esc, 1, 100.0, out);
    parser.expire(100.0 + TermKeyParser::ESCAPE_TIMEOUT_MS - 1, out);
    EXPECT_TRUE(out.empty());
    parser.expire(100.0 + TermKeyParser::ESCAPE_TIMEOUT_MS, out);
    EXPECT_EQ(codes_of(out), std::vector<int>{27});
}

// With a cursor report expected, the CSI row;col R reply is stored in replies() instead of
// becoming a key. The keyboard-flags and device-attributes replies are consumed the same way, so
// only 'x' is left as a key.
TEST(TermKeys, RepliesToQueriesAreNotKeys) {
    TermKeyParser parser;
    std::vector<TermKeyEvent> out;
    parser.expect_cursor_report(true);
    std::string replies = "\x1b[?1u" "x" "\x1b[12;34R" "\x1b[?62;22c";
    parser.feed(reinterpret_cast<const uint8_t *>(replies.data()), replies.size(), 0.0, out);
    EXPECT_EQ(codes_of(out), std::vector<int>{'x'});
    EXPECT_EQ(parser.replies().keyboard_flags, 1);
    EXPECT_EQ(parser.replies().cursor_row, 12);
    EXPECT_EQ(parser.replies().cursor_col, 34);
    EXPECT_TRUE(parser.replies().device_attributes);
    // Once the report came, the same form is Shift+F3 again.
    EXPECT_EQ(codes_of(events_of("\x1b[1;2R")), std::vector<int>{0x56FF});
}

TEST(TermKeys, ProgressiveProtocolReportsReleasesAndTellsTheKeypadApart) {
    const Case cases[] = {
        {"Alt+a", "\x1b[97;3u", {0x1EFF}},
        {"Shift+a with its text", "\x1b[97;2;65u", {'A'}},
        {"Shift+1 without text", "\x1b[49;2u", {'!'}},
        {"Ctrl+a", "\x1b[97;5u", {1}},
        {"Esc", "\x1b[27u", {27}},
        {"Enter, Tab, Backspace", "\x1b[13u\x1b[9u\x1b[127u", {13, 9, 8}},
        {"e acute", "\x1b[233u", {130}},
        {"keypad 6 (NumLock on)", "\x1b[57405u", {'6'}},
        {"keypad Left (NumLock off)", "\x1b[57417u", {0x4BFF}},
        {"keypad Enter", "\x1b[57414u", {13}},
        {"releases and modifier keys post nothing", "\x1b[97;1:3u\x1b[57441;2u\x1b[57441;1:3u", {}},
        {"a repeat is a further key-down", "\x1b[97u\x1b[97;1:2u", {'a', 'a'}},
        {"F1 with the event type", "\x1b[1;1:1P\x1b[1;1:3P", {0x3BFF}},
    };
    for (const Case &c : cases) EXPECT_EQ(codes_of(c.bytes), c.codes) << c.name;

    // Keypad 6 keeps its own virtual key and the keypad scan code 0x4D, and the :3 event type
    // turns the second event into a release.
    std::vector<TermKeyEvent> keypad = events_of("\x1b[57405u\x1b[57405;1:3u");
    ASSERT_EQ(keypad.size(), 2u);
    EXPECT_EQ(keypad[0].vk, VK_NUMPAD0 + 6);
    EXPECT_EQ(keypad[0].scan, 0x4D);
    EXPECT_FALSE(keypad[1].key_down);
}

TEST(TermKeys, AModifierKeyCarriesItsOwnBitOnlyWhileDown) {
    // The Alt press carries MOD_LEFT_ALT, but its release has no Alt bit, because the key is no
    // longer down.
    std::vector<TermKeyEvent> alt = events_of("\x1b[57443;3u\x1b[57443;3:3u");
    ASSERT_EQ(alt.size(), 2u);
    EXPECT_EQ(alt[0].vk, VK_MENU);
    EXPECT_TRUE(alt[0].modifiers & MOD_LEFT_ALT);
    EXPECT_FALSE(alt[1].key_down);
    EXPECT_FALSE(alt[1].modifiers & MOD_ALT);
}

// Overlong parameter runs and numbers past 32 bits must be thrown away without a key, and parsing
// picks up again at the next byte, so the q after the 700-byte sequence still arrives.
TEST(TermKeys, HostileInputEndsInKeysOrNothing) {
    std::string overlong = "\x1b[" + std::string(500, '9') + ";" + std::string(200, ':') + "u" + "q";
    EXPECT_EQ(codes_of(overlong), std::vector<int>{'q'});
    EXPECT_EQ(codes_of(std::string("\x1b[4294967296;99999999999u")), std::vector<int>{});
    // Invalid UTF-8: a lead byte without its continuation, an overlong form,
    // a surrogate; each byte then stands for itself as Latin-1.
    EXPECT_EQ(codes_of(std::string("\xc4" "a")), (std::vector<int>{0x8E, 'a'}));  // A diaeresis, a
    // The overlong two-byte form is not decoded as one character; each byte gives its own code,
    // two in all.
    EXPECT_EQ(codes_of(std::string("\xc0\x80")).size(), 2u);
    // The encoded surrogate is refused the same way, so its three bytes give three codes.
    EXPECT_EQ(codes_of(std::string("\xed\xa0\x80")).size(), 3u);
    // A lone NUL byte translates to no key code at all.
    EXPECT_EQ(codes_of(std::string("\0", 1)), std::vector<int>{});
}

}  // namespace
}  // namespace vq

// The terminal key parser on any bytes, fed in pieces as reads deliver them.
//
// Input: one byte of options, then the bytes. With bit 0 clear, the bytes
// arrive in pieces of 1 to 8 bytes (bits 1-3) at one moment: the keys must
// be exactly those of the whole string parsed at once, whatever the cut.
// With bit 0 set, every piece of up to 8 bytes is preceded by a byte of
// milliseconds since the last: the escape timeout then settles some keys on
// the way, and only the shape of every key is checked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/term/term_keys.h"

namespace {

using vq::TermKeyEvent;
using vq::TermKeyParser;

void check_shapes(const std::vector<TermKeyEvent> &keys) {
    for (const TermKeyEvent &k : keys) {
        fuzz_check(k.repeat == 1, "a key repeats once");
        fuzz_check(k.ch >= 0 && k.ch <= 255, "a character is one code page 437 byte");
        fuzz_check(k.vk >= 0 && k.vk <= 255, "a virtual key fits a byte");
        fuzz_check(k.scan >= 0, "a scan code is not negative");
    }
}

bool same(const TermKeyEvent &a, const TermKeyEvent &b) {
    return a.key_down == b.key_down && a.repeat == b.repeat && a.vk == b.vk && a.scan == b.scan &&
           a.ch == b.ch && a.modifiers == b.modifiers;
}

void cut_anywhere(const uint8_t *data, size_t size, size_t piece) {
    TermKeyParser parser;
    std::vector<TermKeyEvent> pieces;
    for (size_t at = 0; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        parser.feed(data + at, n, 0.0, pieces);
    }
    parser.expire(TermKeyParser::ESCAPE_TIMEOUT_MS, pieces);
    fuzz_check(!parser.pending(), "the timeout settles every key");

    std::vector<TermKeyEvent> whole;
    vq::term_keys_parse(data, size, whole);
    fuzz_check(pieces.size() == whole.size(), "as many keys in pieces as at once");
    for (size_t i = 0; i < whole.size(); ++i) fuzz_check(same(pieces[i], whole[i]), "the same keys");
    check_shapes(whole);
}

void with_pauses(const uint8_t *data, size_t size) {
    TermKeyParser parser;
    std::vector<TermKeyEvent> keys;
    double now = 0;
    size_t at = 0;
    while (at < size) {
        now += data[at++];
        const size_t n = size - at < 8 ? size - at : 8;
        parser.expire(now, keys);
        parser.feed(data + at, n, now, keys);
        at += n;
    }
    parser.expire(now + TermKeyParser::ESCAPE_TIMEOUT_MS, keys);
    fuzz_check(!parser.pending(), "the timeout settles every key");
    check_shapes(keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const uint8_t options = data[0];
    if (options & 1) with_pauses(data + 1, size - 1);
    else cut_anywhere(data + 1, size - 1, 1 + ((options >> 1) & 7));
    return 0;
}

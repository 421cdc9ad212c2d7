// 12-bit LZW of the built-in data block: decoder and matching encoder.
#include "gfx/core/lzw.h"

#include <unordered_map>

namespace vq {

namespace {

constexpr int LZW_DICT_SIZE = 4096;
// A string is expanded last byte first into this many bytes of scratch.
constexpr size_t LZW_SCRATCH_SIZE = 4096;
// No valid stream has a longer prefix chain (entry 4094 is at most 3839
// steps from a literal); a longer one can only come from damaged input.
constexpr int LZW_MAX_CHAIN = 4094;

// Reads codes packed two per three bytes: for b0 b1 b2 the first code is
// b0 | (b1 & 0x0F) << 8, the second (b1 >> 4) | b2 << 4.
struct CodeReader {
    const uint8_t *src;
    size_t len;
    size_t index = 0;  // of the next code

    // The next code, or -1 when it needs a byte beyond the input.
    int next()
    {
        const size_t base = index / 2 * 3;
        const bool second = index % 2 != 0;
        if (base + (second ? 2 : 1) >= len)
            return -1;
        ++index;
        if (second)
            return (src[base + 1] >> 4) | (src[base + 2] << 4);
        return src[base] | (src[base + 1] & 0x0F) << 8;
    }
};

struct Dictionary {
    uint16_t prefix[LZW_DICT_SIZE];
    uint8_t last[LZW_DICT_SIZE];
    int next_free = LZW_FIRST_CODE;
};

// Expands code backwards into scratch ending before `end`; returns the index
// of the string's first byte, or -1 when the chain is overlong.
long expand_code(const Dictionary &dict, int code, uint8_t *scratch, size_t end)
{
    size_t pos = end;
    for (int steps = 0; code >= LZW_FIRST_CODE; ++steps) {
        if (steps >= LZW_MAX_CHAIN)
            return -1;
        scratch[--pos] = dict.last[code];
        code = dict.prefix[code];
    }
    scratch[--pos] = static_cast<uint8_t>(code);
    return static_cast<long>(pos);
}

// Output with a hard capacity: a string that does not fit is cut at the
// capacity, so a failed decode still leaves everything that fitted.
struct Output {
    uint8_t *dst;
    size_t capacity;
    size_t written = 0;

    bool write(const uint8_t *bytes, size_t count)
    {
        const size_t room = capacity - written;
        const size_t n = count < room ? count : room;
        for (size_t i = 0; i < n; ++i)
            dst[written + i] = bytes[i];
        written += n;
        return n == count;
    }
};

int decode_stream(CodeReader &in, Output &out)
{
    Dictionary dict;
    uint8_t scratch[LZW_SCRATCH_SIZE];

    const int first = in.next();
    if (first < 0)
        return -1;
    // A stream of nothing but the end code encodes empty data.
    if (first == LZW_END_CODE)
        return 0;
    if (first >= LZW_FIRST_CODE)
        return -1;
    const uint8_t first_byte = static_cast<uint8_t>(first);
    if (!out.write(&first_byte, 1))
        return -1;

    int previous = first;
    for (;;) {
        // Input that ends before the end code, cleanly or inside a code,
        // is a failure: the data may be incomplete.
        const int code = in.next();
        if (code < 0)
            return -1;
        if (code == LZW_END_CODE)
            return 0;
        // A code past the next free one was never produced by an encoder:
        // the stream is damaged, and guessing would write wrong bytes.
        if (code > dict.next_free)
            return -1;

        long start;
        if (code < dict.next_free) {
            start = expand_code(dict, code, scratch, LZW_SCRATCH_SIZE);
        } else {
            // The code being defined right now: previous string plus its own
            // first byte, which is filled in once that string is expanded.
            start = expand_code(dict, previous, scratch, LZW_SCRATCH_SIZE - 1);
            if (start >= 0)
                scratch[LZW_SCRATCH_SIZE - 1] = scratch[start];
        }
        if (start < 0)
            return -1;
        if (!out.write(scratch + start, LZW_SCRATCH_SIZE - static_cast<size_t>(start)))
            return -1;

        if (dict.next_free <= LZW_LAST_CODE) {
            dict.prefix[dict.next_free] = static_cast<uint16_t>(previous);
            dict.last[dict.next_free] = scratch[start];
            ++dict.next_free;
        }
        previous = code;
    }
}

// Packs codes two per three bytes; an odd count leaves the last byte's high
// nibble zero.
std::vector<uint8_t> pack_codes(const std::vector<uint16_t> &codes)
{
    std::vector<uint8_t> out;
    out.reserve(codes.size() * 3 / 2 + 2);
    for (size_t i = 0; i < codes.size(); i += 2) {
        const unsigned a = codes[i];
        out.push_back(static_cast<uint8_t>(a & 0xFF));
        if (i + 1 == codes.size()) {
            out.push_back(static_cast<uint8_t>(a >> 8));
            break;
        }
        const unsigned b = codes[i + 1];
        out.push_back(static_cast<uint8_t>((a >> 8) | (b & 0x0F) << 4));
        out.push_back(static_cast<uint8_t>(b >> 4));
    }
    return out;
}

}  // namespace

int lzw_decode(const uint8_t *src, size_t src_len, uint8_t *dst, size_t *dst_len)
{
    if (dst_len == nullptr)
        return -1;
    const size_t capacity = *dst_len;
    *dst_len = 0;
    if (src == nullptr || dst == nullptr || src_len == 0 || capacity == 0)
        return -1;

    CodeReader in{src, src_len};
    Output out{dst, capacity};
    const int result = decode_stream(in, out);
    *dst_len = out.written;
    return result;
}

std::vector<uint8_t> lzw_encode(const uint8_t *data, size_t size)
{
    std::vector<uint16_t> codes;
    if (data != nullptr && size > 0) {
        // Key: prefix code << 8 | next byte.
        std::unordered_map<uint32_t, uint16_t> dict;
        int next_free = LZW_FIRST_CODE;
        uint16_t current = data[0];
        for (size_t i = 1; i < size; ++i) {
            const uint32_t key = static_cast<uint32_t>(current) << 8 | data[i];
            const auto found = dict.find(key);
            if (found != dict.end()) {
                current = found->second;
                continue;
            }
            codes.push_back(current);
            // The decoder stops assigning after the last code; so must we.
            if (next_free <= LZW_LAST_CODE)
                dict.emplace(key, static_cast<uint16_t>(next_free++));
            current = data[i];
        }
        codes.push_back(current);
    }
    codes.push_back(LZW_END_CODE);
    return pack_codes(codes);
}

}  // namespace vq

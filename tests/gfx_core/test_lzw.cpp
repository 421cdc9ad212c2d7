#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gfx/core/lzw.h"

using namespace vq;

namespace {

using Bytes = std::vector<uint8_t>;

// Packs codes the way the stream stores them: b0 | (b1 & 0x0F) << 8, then
// (b1 >> 4) | b2 << 4; an odd count leaves the last high nibble unused.
Bytes pack(const std::vector<int> &codes)
{
    Bytes out;
    for (size_t i = 0; i < codes.size(); i += 2) {
        const int a = codes[i];
        const int b = i + 1 < codes.size() ? codes[i + 1] : 0;
        out.push_back(static_cast<uint8_t>(a & 0xFF));
        out.push_back(static_cast<uint8_t>(a >> 8 | (b & 0x0F) << 4));
        if (i + 1 < codes.size())
            out.push_back(static_cast<uint8_t>(b >> 4));
    }
    return out;
}

Bytes text(const std::string &s) { return Bytes(s.begin(), s.end()); }

struct Decoded {
    int result;
    Bytes out;
};

// Decodes into a buffer of exactly `capacity` bytes, with a guard after it
// that must never be touched.
Decoded decode(const Bytes &src, size_t capacity)
{
    Bytes buffer(capacity + 16, 0xEE);
    size_t len = capacity;
    const int result = lzw_decode(src.data(), src.size(), buffer.data(), &len);
    for (size_t i = capacity; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xEE) << "wrote past the capacity at " << i;
    EXPECT_LE(len, capacity);
    buffer.resize(len);
    return {result, buffer};
}

TEST(LzwDecode, ReadsTheBitLayoutOfBothCodesOfAPair)
{
    // Codes 0xAB, 0xCD, 0x100 (= AB CD), end.
    const Bytes stream = {0xAB, 0xD0, 0x0C, 0x00, 0xF1, 0xFF};
    const Decoded d = decode(stream, 64);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.out, (Bytes{0xAB, 0xCD, 0xAB, 0xCD}));
}

TEST(LzwDecode, CodeBeingDefinedIsPreviousStringPlusItsFirstByte)
{
    // Codes 'A', 256, end: 256 is not assigned yet when it is read.
    const Bytes stream = {0x41, 0x00, 0x10, 0xFF, 0x0F};
    const Decoded d = decode(stream, 64);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.out, text("AAA"));

    // The same case deeper in: 'A' 'B' 256("AB") 258("AB"+"A").
    const Decoded deeper = decode(pack({'A', 'B', 256, 258, LZW_END_CODE}), 64);
    EXPECT_EQ(deeper.result, 0);
    EXPECT_EQ(deeper.out, text("ABABABA"));
}

struct StreamCase {
    const char *name;
    Bytes stream;
    size_t capacity;
    int result;
    Bytes out;  // what must have been written, success or not
};

TEST(LzwDecode, FailuresKeepWhatWasWrittenBefore)
{
    const Bytes no_end = pack({'A', 'B', 256});
    Bytes cut_in_code = pack({'A', 'B', 256, 257, LZW_END_CODE});
    cut_in_code.resize(5);  // the fourth code lacks its last byte

    const StreamCase cases[] = {
        {"end code only", pack({LZW_END_CODE}), 8, 0, {}},
        {"single byte then end", pack({'Z', LZW_END_CODE}), 1, 0, text("Z")},
        {"no end code", no_end, 64, -1, text("ABAB")},
        {"code needs a byte beyond the input", cut_in_code, 64, -1, text("ABAB")},
        {"one input byte", {0x41}, 8, -1, {}},
        {"first code is a dictionary code", pack({256, LZW_END_CODE}), 8, -1, {}},
        {"code above the next free code", pack({'A', 'B', 258, LZW_END_CODE}), 64, -1, text("AB")},
        {"capacity one short", pack({'A', 'B', 256, LZW_END_CODE}), 3, -1, text("ABA")},
        {"capacity ends inside a string", pack({'A', 256, 257, LZW_END_CODE}), 4, -1, text("AAAA")},
        {"capacity exact", pack({'A', 256, 257, LZW_END_CODE}), 6, 0, text("AAAAAA")},
    };
    for (const StreamCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.stream, c.capacity);
        EXPECT_EQ(d.result, c.result);
        EXPECT_EQ(d.out, c.out);
    }
}

TEST(LzwDecode, RejectsMissingBuffersWithoutWriting)
{
    const Bytes stream = pack({'A', LZW_END_CODE});
    uint8_t dst[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    size_t len = sizeof dst;

    EXPECT_EQ(lzw_decode(nullptr, stream.size(), dst, &len), -1);
    EXPECT_EQ(len, 0u);
    len = sizeof dst;
    EXPECT_EQ(lzw_decode(stream.data(), 0, dst, &len), -1);
    EXPECT_EQ(len, 0u);
    len = sizeof dst;
    EXPECT_EQ(lzw_decode(stream.data(), stream.size(), nullptr, &len), -1);
    EXPECT_EQ(len, 0u);
    len = 0;
    EXPECT_EQ(lzw_decode(stream.data(), stream.size(), dst, &len), -1);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(lzw_decode(stream.data(), stream.size(), dst, nullptr), -1);
    for (uint8_t b : dst)
        EXPECT_EQ(b, 0xEE);
}

Bytes random_bytes(size_t n, unsigned seed, int distinct)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    Bytes out(n);
    for (uint8_t &b : out)
        b = static_cast<uint8_t>(pick(rng));
    return out;
}

Bytes run_of(size_t n, uint8_t value) { return Bytes(n, value); }

TEST(LzwEncode, EmptyInputIsTheEndCodeAlone)
{
    EXPECT_EQ(lzw_encode(nullptr, 0), (Bytes{0xFF, 0x0F}));
    const Decoded d = decode(lzw_encode(nullptr, 0), 1);
    EXPECT_EQ(d.result, 0);
    EXPECT_TRUE(d.out.empty());
}

TEST(LzwEncode, DecoderReadsBackEveryInput)
{
    Bytes all_values(256);
    for (int i = 0; i < 256; ++i)
        all_values[i] = static_cast<uint8_t>(i);
    // 7.4 MB of one byte makes the strings grow until the dictionary is
    // full, then repeats its longest entry (3840 bytes) through the scratch.
    const size_t longest_run = 3840u * 3841u / 2 + 3 * 3840 + 17;

    const struct {
        const char *name;
        Bytes data;
    } cases[] = {
        {"one byte", {0x00}},
        {"two equal bytes", {0xFF, 0xFF}},
        {"alternating", text("ABABABABABABABABABAB")},
        {"all byte values", all_values},
        {"run of 10000", run_of(10000, 0x5A)},
        {"run until the dictionary is full", run_of(longest_run, 0x00)},
        {"random, few symbols", random_bytes(30000, 7, 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = lzw_encode(c.data.data(), c.data.size());
        const Decoded d = decode(stream, c.data.size());
        EXPECT_EQ(d.result, 0);
        EXPECT_TRUE(d.out == c.data);
    }
}

TEST(LzwEncode, KeepsDecodingAfterTheDictionaryIsFull)
{
    // 20000 random bytes need far more codes than the 3839 entries there
    // are, so most of the stream is read with a full dictionary.
    const Bytes data = random_bytes(20000, 1234, 256);
    const Bytes stream = lzw_encode(data.data(), data.size());
    ASSERT_GT(stream.size() * 2 / 3, 2u * 4096u);

    const Decoded d = decode(stream, data.size());
    EXPECT_EQ(d.result, 0);
    EXPECT_TRUE(d.out == data);
}

}  // namespace

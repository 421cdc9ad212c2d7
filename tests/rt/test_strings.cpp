/*
 * Checks the runtime's string descriptors: a fixed pool of temporary descriptors that falls back
 * to a shared empty string, the rules for releasing them, the capacity rules of rt_str_reserve and
 * rt_str_alloc, the refusal of unusable lengths, and terminated copying. A descriptor's length
 * also carries the VQ_STR_TEMP flag, combined with OR, so tests cast through uint32_t to set or
 * read it. Pool tests release every descriptor they take, so later tests find the pool free.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vq/vq.h"

namespace {

struct OwnedString {
    StringDescriptor desc{};
    // The buffers of these descriptors come from rt_str_reserve or rt_str_alloc outside the pool
    // and are freed here with std::free.
    ~OwnedString() { std::free(desc.data); }
};

TEST(StringPool, ExhaustedPoolGivesTheSharedEmptyString) {
    std::vector<StringDescriptor *> taken;
    // Each from_literal call takes one pool descriptor, and 256 calls all succeed.
    for (int i = 0; i < 256; ++i) {
        StringDescriptor *d = rt_str_from_literal("abc", 3);
        ASSERT_NE(d, rt_str_empty()) << i;
        taken.push_back(d);
    }
    StringDescriptor *extra = rt_str_from_literal("abc", 3);
    // The 257th request gets the shared empty string with length 0, while rt_str_alloc_temp
    // returns null.
    EXPECT_EQ(extra, rt_str_empty());
    EXPECT_EQ(extra->length, 0);
    EXPECT_EQ(rt_str_alloc_temp(nullptr, 4), nullptr);
    // Releasing a pool descriptor returns 0, which frees room again, as the next literal shows.
    for (StringDescriptor *d : taken) EXPECT_EQ(rt_str_release_temp(d), 0);
    EXPECT_NE(rt_str_from_literal("x", 1), rt_str_empty());
}

TEST(StringPool, ReleaseRules) {
    // Outside the pool: -1, but a temporary buffer is still freed.
    StringDescriptor outside{};
    ASSERT_NE(rt_str_reserve(&outside, 10, 0), nullptr);
    // The temporary flag is OR'd onto a descriptor outside the pool. Release then frees its buffer
    // and zeroes data and capacity, but returns -1.
    outside.length = static_cast<int32_t>(static_cast<uint32_t>(outside.length) | VQ_STR_TEMP);
    EXPECT_EQ(rt_str_release_temp(&outside), -1);
    EXPECT_EQ(outside.data, nullptr);
    EXPECT_EQ(outside.capacity, 0);

    EXPECT_EQ(rt_str_release_temp(nullptr), -1);
    EXPECT_EQ(rt_str_release_temp(rt_str_empty()), -1);

    // A second release of the same pool descriptor must not free it twice.
    StringDescriptor *d = rt_str_alloc_temp(nullptr, 5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(rt_str_release_temp(d), 0);
    EXPECT_EQ(rt_str_release_temp(d), -1);

    // An address inside the pool that is not a descriptor is not taken back.
    StringDescriptor *e = rt_str_from_literal("ab", 2);
    // This address is 4 bytes into a pool descriptor, so it is not a descriptor start and is
    // refused.
    auto *inside = reinterpret_cast<StringDescriptor *>(reinterpret_cast<char *>(e) + 4);
    EXPECT_EQ(rt_str_release_temp(inside), -1);
    EXPECT_EQ(rt_str_release_temp(e), 0);
}

TEST(StringPool, LiteralAndCStringForms) {
    const char text[] = "Vellumark";
    StringDescriptor *d = rt_str_from_literal(text, 9);
    // The literal form keeps the caller's pointer instead of copying, and its capacity equals its
    // length.
    EXPECT_EQ(d->data, text);
    EXPECT_EQ(d->length, 9);
    EXPECT_EQ(d->capacity, 9);
    rt_str_release_temp(d);

    struct Case {
        const char *text;
        int32_t length;
        int32_t expected;
    };
    // A null text or a zero or negative length gives a length-0 descriptor, which is still
    // released.
    for (Case c : {Case{nullptr, 5, 0}, Case{"abc", -3, 0}, Case{"abc", 0, 0}}) {
        StringDescriptor *s = rt_str_from_literal(c.text, c.length);
        EXPECT_EQ(s->length, c.expected);
        rt_str_release_temp(s);
    }
    StringDescriptor *c = rt_str_from_cstr("hello");
    EXPECT_EQ(c->length, 5);
    rt_str_release_temp(c);
    StringDescriptor *n = rt_str_from_cstr(nullptr);
    EXPECT_EQ(n->length, 0);
    rt_str_release_temp(n);
}

TEST(StringCapacity, ReserveKeepsOrReallocatesByTheEighthRule) {
    OwnedString s;
    // A reservation of 100 gets capacity 144. Later sizes keep or replace that buffer according to
    // the existing comments' numbers.
    ASSERT_NE(rt_str_reserve(&s.desc, 100, 0), nullptr);
    EXPECT_EQ(s.desc.capacity, 144);
    EXPECT_EQ(s.desc.length, 100);

    char *before = s.desc.data;
    ASSERT_NE(rt_str_reserve(&s.desc, 130, 1), nullptr);  // 126 <= 180: kept
    EXPECT_EQ(s.desc.data, before);
    EXPECT_EQ(s.desc.capacity, 144);
    EXPECT_EQ(s.desc.length, 130);

    std::memcpy(s.desc.data, "keep", 4);
    // With 1 as the third argument, the first bytes survive the shrinking reallocation.
    ASSERT_NE(rt_str_reserve(&s.desc, 10, 1), nullptr);  // 126 > 36: shrunk
    EXPECT_EQ(s.desc.capacity, 36);
    EXPECT_EQ(std::memcmp(s.desc.data, "keep", 4), 0);
    EXPECT_EQ(s.desc.length, 10);
}

TEST(StringCapacity, ReserveKeepsTheTemporaryBit) {
    OwnedString s;
    s.desc.length = static_cast<int32_t>(VQ_STR_TEMP);
    ASSERT_NE(rt_str_reserve(&s.desc, 3, 0), nullptr);
    // Reserve changes the length but keeps the temporary flag set.
    EXPECT_EQ(static_cast<uint32_t>(s.desc.length), VQ_STR_TEMP | 3u);
}

TEST(StringCapacity, AllocRoundsToThirtyTwo) {
    struct Case {
        int32_t length;
        int32_t capacity;
    };
    // Capacity rounds up to a multiple of 32 (1 gives 32, 33 gives 64, 1000 gives 1024) and 0
    // stays 0. A terminator sits at data[length] in each case.
    for (Case c : {Case{0, 0}, Case{1, 32}, Case{32, 32}, Case{33, 64}, Case{1000, 1024}}) {
        OwnedString s;
        ASSERT_NE(rt_str_alloc(&s.desc, c.length), nullptr) << c.length;
        EXPECT_EQ(s.desc.capacity, c.capacity) << c.length;
        EXPECT_EQ(s.desc.data[c.length], 0);
    }
}

TEST(StringCapacity, LengthsNearTheIntLimitFailCleanly) {
    // Lengths near INT32_MAX and negative lengths return null and leave the descriptor's data and
    // length at zero.
    for (int32_t length : {INT32_MAX, INT32_MAX - 20, -1, INT32_MIN}) {
        StringDescriptor s{};
        EXPECT_EQ(rt_str_alloc(&s, length), nullptr) << length;
        EXPECT_EQ(rt_str_reserve(&s, length, 1), nullptr) << length;
        EXPECT_EQ(s.data, nullptr);
        EXPECT_EQ(s.length, 0);
        EXPECT_EQ(rt_str_alloc_temp(nullptr, length), nullptr) << length;
    }
    // Rounding 2e9 up keeps it in range for an allocation, but the extra
    // eighth of a reservation would not fit.
    StringDescriptor s{};
    EXPECT_EQ(rt_str_reserve(&s, 2000000000, 0), nullptr);
    EXPECT_EQ(s.data, nullptr);
    // A null descriptor gives null from both functions.
    EXPECT_EQ(rt_str_alloc(nullptr, 3), nullptr);
    EXPECT_EQ(rt_str_reserve(nullptr, 3, 0), nullptr);
}

TEST(StringCopy, CopiesCountBytesAndTerminates) {
    struct Case {
        const char *source;
        int32_t count;
        const char *expected;
    };
    // The buffer is pre-filled with 'x', so a missing terminator would show. A count of 0 or less,
    // or a null source, gives an empty string.
    for (Case c : {Case{"abcdef", 3, "abc"}, Case{"abc", 0, ""}, Case{"abc", -2, ""}, Case{nullptr, 3, ""}}) {
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        rt_str_copy_terminated(buffer, c.source, c.count);
        EXPECT_STREQ(buffer, c.expected);
    }
    rt_str_copy_terminated(nullptr, "abc", 3);  // no destination: nothing happens
}

}  // namespace

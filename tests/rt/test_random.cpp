#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "rt/runtime.h"

using namespace vq;

namespace {

class Random : public testing::Test {
protected:
    void SetUp() override {
        rnd_reset_for_tests();
        rt_init(0, nullptr, 0);
    }
};

// The default generator is MT19937 seeded by the congruential recurrence from
// 0. The reference engine is loaded with that state through its text form, so
// its twist and tempering check ours independently.
TEST_F(Random, UnseededDefaultIsMersenneSeededByTheRecurrence) {
    std::stringstream state;
    uint32_t word = 0;
    for (int i = 0; i < 624; ++i) {
        state << word << ' ';
        word = word * 1664525u + 1013904223u;
    }
    std::mt19937 reference;
    state >> reference;

    for (int i = 0; i < 2000; ++i) {
        double expected = reference() * 0x1p-32;
        ASSERT_EQ(rt_random(1.0f), expected) << i;
    }
    std::mt19937 standard_seeding(0);
    rnd_reset_for_tests();
    EXPECT_NE(rt_random(1.0f), standard_seeding() * 0x1p-32);
}

TEST_F(Random, ZeroArgumentRepeatsTheLastValue) {
    for (int generator : {1, 2, 3, 4}) {
        rt_seed(12345.0, generator);
        double v = rt_random(1.0f);
        EXPECT_EQ(rt_random(0.0f), v) << generator;
        EXPECT_EQ(rnd_last, v) << generator;
    }
}

TEST_F(Random, CongruentialGeneratorsStepAsSpecified) {
    rt_seed(7.9, 2);  // truncated to 7
    uint32_t s = 7u * 1664525u + 1013904223u;
    EXPECT_EQ(rt_random(1.0f), s * 0x1p-32);

    rt_seed(1.0, 4);
    // h = upper word of 1.0 = 0x3FF00000; (h ^ h >> 16) & 0xFFFF = 0x3FF0.
    uint32_t state24 = (0x3FF0u << 8) | (s & 0xFFu);
    state24 = (state24 * 16598013u + 12820163u) & 0xFFFFFFu;
    EXPECT_EQ(rt_random(1.0f), state24 * 0x1p-24);

    // A negative argument reseeds from its float bits: always the same value.
    double a = rt_random(-1.0f);
    rt_random(1.0f);
    EXPECT_EQ(rt_random(-1.0f), a);
}

TEST_F(Random, GeneratorNumbersAndCompatLevels) {
    rt_seed(99.0, 7);  // unknown numbers select the Mersenne generator
    double seven = rt_random(1.0f);
    rt_seed(99.0, 3);
    EXPECT_EQ(rt_random(1.0f), seven);

    rnd_reset_for_tests();
    rt_init(0, nullptr, 3);  // level 3: 24-bit generator from 0x50000
    uint32_t state24 = (0x50000u * 16598013u + 12820163u) & 0xFFFFFFu;
    EXPECT_EQ(rt_random(1.0f), state24 * 0x1p-24);

    rnd_reset_for_tests();
    rt_init(0, nullptr, 1);  // level 1: the library generator
    double v = rt_random(1.0f);
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0);
    EXPECT_EQ(v * 32768.0, static_cast<double>(static_cast<int>(v * 32768.0)));
    rt_init(0, nullptr, 0);
}

TEST_F(Random, TimerSeedUsesWholeSeconds) {
    double before = rt_timer();
    rt_seed(-1.0, 2);
    double after = rt_timer();
    double v = rt_random(1.0f);
    bool matches = false;
    for (double t = before; t <= after + 1.0 && !matches; t += 1.0) {
        uint32_t s = static_cast<uint32_t>(static_cast<int64_t>(t)) * 1664525u + 1013904223u;
        matches = v == s * 0x1p-32;
    }
    EXPECT_TRUE(matches);
}

TEST_F(Random, HugeAndNanSeedsAreDefined) {
    for (double seed : {1e300, -1e300, std::nan("")}) {
        for (int generator : {1, 2, 3, 4}) {
            rt_seed(seed, generator);
            double v = rt_random(1.0f);
            EXPECT_GE(v, 0.0);
            EXPECT_LT(v, 1.0);
        }
    }
}

}  // namespace

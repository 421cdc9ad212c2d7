// Random numbers: four interchangeable generators behind one function
// pointer that starts as a lazy initialiser, so a program that never seeds
// gets the same sequence on every run.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "rt/runtime.h"

namespace vq {

// Set on every rt_random call; the library and Mersenne generators return it unchanged when x is
// 0.
double rnd_last = 0.0;

namespace {

using Generator = double (*)(float);

constexpr uint32_t RND_STATE_AT_LOAD = 0x50000;
constexpr int MT_WORDS = 624;
constexpr int MT_MIDDLE = 397;

// Shared by the 32-bit and 24-bit generators, so seeding one changes what the other continues
// from.
uint32_t rnd_state = RND_STATE_AT_LOAD;
uint32_t mt_state[MT_WORDS];
// Starting at MT_WORDS makes the first Mersenne draw twist before reading a word.
int mt_next = MT_WORDS;

double lazy_initialiser(float x);
// The first rt_random call goes through lazy_initialiser, which replaces this pointer before
// drawing.
Generator rnd_generator = lazy_initialiser;

// The C library's rand() spans 31 bits here; its top 15 give the 0..32767
// range this generator is defined over.
int library_rand15() { return (std::rand() >> 16) & 0x7FFF; }

double library_generator(float x) {
    if (x == 0.0f) return rnd_last;
    return library_rand15() * 0x1p-15;
}

double lcg32_generator(float x) {
    // x of 0 returns the current state again without stepping.
    if (x != 0.0f) rnd_state = rnd_state * 1664525u + 1013904223u;
    return rnd_state * 0x1p-32;
}

// Regenerates all 624 words in place; the modulo lets the last words read words already rewritten
// at the front.
void mt_twist() {
    for (int i = 0; i < MT_WORDS; ++i) {
        uint32_t y = (mt_state[i] & 0x80000000u) | (mt_state[(i + 1) % MT_WORDS] & 0x7FFFFFFFu);
        mt_state[i] = mt_state[(i + MT_MIDDLE) % MT_WORDS] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    mt_next = 0;
}

double mersenne_generator(float x) {
    if (x == 0.0f) return rnd_last;
    if (mt_next >= MT_WORDS) mt_twist();
    uint32_t y = mt_state[mt_next++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y * 0x1p-32;
}

double lcg24_generator(float x) {
    if (x == 0.0f) return rnd_state * 0x1p-24;
    if (x < 0.0f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        // A negative x reseeds from its own bit pattern: the low 24 bits plus the top 8. The sum
        // may pass 24 bits, but the step below masks it.
        rnd_state = (bits & 0xFFFFFFu) + (bits >> 24);
    }
    rnd_state = (rnd_state * 16598013u + 12820163u) & 0xFFFFFFu;
    return rnd_state * 0x1p-24;
}

// Levels 1 and 2 pick the library generator, 3 the 24-bit one, and every other level 3, which
// rt_seed's default case maps to Mersenne.
int default_generator_for(int compat_level) {
    if (compat_level == 1 || compat_level == 2) return 1;
    if (compat_level == 3) return 4;
    return 3;
}

// Truncation toward zero that never leaves the integer type: NaN gives 0,
// values beyond the range saturate.
template <typename Int>
Int truncate_saturating(double v) {
    if (std::isnan(v)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // For int32_t, lo is -2^31 and hi 2^31, so 3e9 gives INT32_MAX and -1.5 gives -1.
    constexpr double hi = -lo;  // 2^(bits-1), one past the largest value
    if (v <= lo) return std::numeric_limits<Int>::min();
    if (v >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

double lazy_initialiser(float x) {
    int level = rt_compat_level();
    if (level == 1 || level == 2) {
        rnd_generator = library_generator;
    } else if (level == 3) {
        rnd_generator = lcg24_generator;
        rnd_state = RND_STATE_AT_LOAD;
    } else {
        // Seeding with 0 fixes the sequence for every run that never seeds itself.
        rt_seed(0.0, 0);
    }
    return rt_random(x);
}

}  // namespace

extern "C" double rt_random(float x) {
    rnd_last = rnd_generator(x);
    return rnd_last;
}

extern "C" void rt_seed(double seed, int generator) {
    if (generator == 0) generator = default_generator_for(rt_compat_level());
    if (seed == -1.0) seed = rt_timer();
    switch (generator) {
    case 1:
        rnd_generator = library_generator;
        std::srand(static_cast<unsigned>(truncate_saturating<int32_t>(seed)));
        // One draw is discarded right after seeding.
        library_rand15();
        break;
    case 2:
        rnd_generator = lcg32_generator;
        rnd_state = static_cast<uint32_t>(truncate_saturating<int64_t>(seed));
        break;
    case 4: {
        rnd_generator = lcg24_generator;
        uint64_t bits = 0;
        std::memcpy(&bits, &seed, sizeof bits);
        uint32_t h = static_cast<uint32_t>(bits >> 32);
        // Folds the seed's top 32 bits to 16 and puts them in bits 8..23, keeping the old state's
        // low 8 bits.
        rnd_state = (((h ^ (h >> 16)) & 0xFFFFu) << 8) | (rnd_state & 0xFFu);
        break;
    }
    default:
        rnd_generator = mersenne_generator;
        mt_state[0] = static_cast<uint32_t>(truncate_saturating<int64_t>(seed));
        for (int i = 1; i < MT_WORDS; ++i) mt_state[i] = mt_state[i - 1] * 1664525u + 1013904223u;
        // Forces a twist before the first word is read.
        mt_next = MT_WORDS;
        break;
    }
}

void rnd_reset_for_tests() {
    rnd_last = 0.0;
    rnd_state = RND_STATE_AT_LOAD;
    mt_next = MT_WORDS;
    rnd_generator = lazy_initialiser;
}

}  // namespace vq

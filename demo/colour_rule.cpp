#include "demo/colour_rule.h"

#include <cmath>

#include "vq/vq.h"

namespace {
constexpr int WHITE = 15;
}

// The floor is a true round toward minus infinity of the extended-precision
// product, so a product just below an integer never rounds up into it.
int demo_random_colour() {
    long double product = static_cast<long double>(rt_random(1.0f)) * 15.0L;
    return static_cast<int>(std::floor(product) + 1.0L);
}

int demo_next_colour(int previous, bool no_white) {
    int c;
    do {
        c = demo_random_colour();
    } while (c == previous || (no_white && c == WHITE));
    return c;
}

// The scene's colours come from the unseeded default generator, so they are
// the same on every run; these are the sequences the scene must show.
#include <gtest/gtest.h>

#include <vector>

#include "demo/colour_rule.h"
#include "rt/runtime.h"

using namespace vq;

namespace {

// Builds seventeen colours: one from demo_random_colour, then sixteen successors under NO_WHITE,
// each derived from the one before.
std::vector<int> band_fill_colours() {
    std::vector<int> colours{demo_random_colour()};
    for (int band = 1; band <= 16; ++band) colours.push_back(demo_next_colour(colours.back(), NO_WHITE));
    return colours;
}

TEST(SceneColours, BandFillsAndDiagonalsFollowTheFixedSequence) {
    // Both tests reset the generator before rt_init, so their draws start from the same state.
    rnd_reset_for_tests();
    rt_init(0, nullptr, 0);

    const std::vector<int> first_fill = band_fill_colours();
    EXPECT_EQ(first_fill, (std::vector<int>{5, 8, 12, 10, 5, 9, 11, 2, 10, 1, 8, 1, 7, 13, 14, 5, 8}));

    std::vector<int> lines{demo_random_colour()};
    for (int n = 1; n <= 1119; ++n) lines.push_back(demo_next_colour(lines.back(), WHITE_ALLOWED));
    EXPECT_EQ(std::vector<int>(lines.begin(), lines.begin() + 10),
              (std::vector<int>{7, 9, 14, 4, 3, 9, 6, 5, 7, 5}));
    // The 1120 line colours are drawn between the two fills, so the expected second fill depends
    // on them. No line colour may equal the one before it.
    for (size_t i = 1; i < lines.size(); ++i) ASSERT_NE(lines[i], lines[i - 1]) << "line " << i;

    const std::vector<int> second_fill = band_fill_colours();
    EXPECT_EQ(second_fill, (std::vector<int>{11, 6, 4, 7, 11, 9, 11, 3, 2, 12, 14, 9, 8, 9, 8, 12, 6}));
}

TEST(SceneColours, RuleCoversOneToFifteen) {
    rnd_reset_for_tests();
    rt_init(0, nullptr, 0);
    // Two thousand draws must each lie in 1..15 and together reach every value in that range.
    bool seen[16] = {};
    for (int i = 0; i < 2000; ++i) {
        int c = demo_random_colour();
        ASSERT_GE(c, 1);
        ASSERT_LE(c, 15);
        seen[c] = true;
    }
    for (int c = 1; c <= 15; ++c) EXPECT_TRUE(seen[c]) << c;
}

}  // namespace

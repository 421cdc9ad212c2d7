// The full-screen mode search against a display that accepts only the
// modes a case lists: the attempts it makes, in order, and the mode it ends
// on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/drivers/mode_search.h"

using namespace vq;

namespace {

struct Attempt {
    int width, height, depth, rate, flags;
    bool operator==(const Attempt &) const = default;
};

std::string describe(const std::vector<Attempt> &attempts) {
    std::string out;
    for (const Attempt &a : attempts) {
        out += std::to_string(a.width) + "x" + std::to_string(a.height) + "x" + std::to_string(a.depth) + "@" +
               std::to_string(a.rate) + (a.flags & MODE_STANDARD_VGA ? " vga" : "") + "; ";
    }
    return out;
}

struct Search {
    std::vector<Attempt> made;
    int found;
};

Search run(int width, int height, int depth, int rate, const std::vector<Attempt> &accepted) {
    Search s;
    s.found = mode_search(width, height, depth, rate, [&](int w, int h, int d, int r, int f) {
        Attempt a{w, h, d, r, f};
        s.made.push_back(a);
        for (const Attempt &ok : accepted) {
            if (ok.width == w && ok.height == h && ok.depth == d) return true;
        }
        return false;
    });
    return s;
}

TEST(ModeSearch, ExactModeEndsTheSearchAtOnce) {
    Search s = run(640, 480, 8, 70, {{640, 480, 8, 0, 0}});
    EXPECT_EQ(s.found, 480);
    EXPECT_EQ(s.made, (std::vector<Attempt>{{640, 480, 8, 70, 0}})) << describe(s.made);
}

TEST(ModeSearch, TwinDepthIsTriedBeforeATallerMode) {
    Search s = run(640, 480, 16, 0, {{640, 480, 15, 0, 0}});
    EXPECT_EQ(s.found, 480);
    EXPECT_EQ(s.made, (std::vector<Attempt>{{640, 480, 16, 0, 0}, {640, 480, 15, 0, 0}})) << describe(s.made);
}

TEST(ModeSearch, RefusedSizeClimbsTheTallerHeightsAndCentresThePicture) {
    // 640 x 350 is refused; 640 x 480 at the twin depth is the first taller
    // mode the display has.
    Search s = run(640, 350, 32, 0, {{640, 480, 24, 0, 0}});
    EXPECT_EQ(s.found, 480);
    EXPECT_EQ(s.made, (std::vector<Attempt>{{640, 350, 32, 0, 0},
                                            {640, 350, 24, 0, 0},
                                            {640, 480, 32, 0, 0},
                                            {640, 480, 24, 0, 0}}))
        << describe(s.made);
    EXPECT_EQ(picture_offset(s.found, 350), 65);
}

TEST(ModeSearch, StandardVgaIsAskedForOnlyAt320x200x8) {
    Search s = run(320, 200, 8, 0, {{320, 240, 8, 0, 0}});
    EXPECT_EQ(s.found, 240);
    // 8 bits have no twin; the taller 320 x 240 is an ordinary mode.
    EXPECT_EQ(s.made, (std::vector<Attempt>{{320, 200, 8, 0, MODE_STANDARD_VGA}, {320, 240, 8, 0, 0}}))
        << describe(s.made);
    Search sixteen = run(320, 200, 16, 0, {{320, 200, 16, 0, 0}});
    EXPECT_EQ(sixteen.made.front().flags, 0);
}

TEST(ModeSearch, FailsAfter1024Rows) {
    Search s = run(800, 600, 8, 0, {});
    EXPECT_EQ(s.found, -1);
    std::vector<int> heights;
    for (const Attempt &a : s.made) heights.push_back(a.height);
    EXPECT_EQ(heights, (std::vector<int>{600, 768, 1024}));

    // Taller than every standard height: one attempt at the exact size.
    Search tall = run(1280, 1200, 32, 0, {});
    EXPECT_EQ(tall.found, -1);
    EXPECT_EQ(tall.made.size(), 2u) << describe(tall.made);
}

}  // namespace

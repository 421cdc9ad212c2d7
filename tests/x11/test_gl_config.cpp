// The GLX attribute lists of an OpenGL start and the order in which it asks
// for a format when the first choice finds none (against a fake choice).
#include <gtest/gtest.h>

#include <vector>

#include <GL/glx.h>

#include "gfx/drivers/x11/gl_config.h"

using namespace vq;

namespace {

// Copies count + 1 values, so the terminating 0 is part of every comparison and each expected list
// ends in 0.
std::vector<int> values(const GlAttributeList &list) {
    return {list.values, list.values + list.count + 1};
}

TEST(GlAttributeList, PairsInOrderWithTheOptionalOnesOnlyWhenSet) {
    GlAttributes plain{32, 8, 8, 8, 8, 16};
    // The pairs every list starts with; the depth size comes last, so later cases can replace it
    // by overwriting the final entry.
    const std::vector<int> start = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_CONFIG_CAVEAT, GLX_NONE,
                                    GLX_DOUBLEBUFFER, True, GLX_BUFFER_SIZE, 32, GLX_RED_SIZE, 8,
                                    GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 16};
    std::vector<int> expected = start;
    expected.push_back(0);
    GlAttributeList list = gl_attribute_list(plain);
    EXPECT_EQ(values(list), expected);
    // With no samples pair the index is -1, and gl_list_samples then reads as 0.
    EXPECT_EQ(list.samples_at, -1);
    EXPECT_EQ(gl_list_samples(list), 0);

    // Each nonzero optional field adds its pairs after depth, in the order accumulation, stencil,
    // sample buffers, samples; depth 24 replaces 16.
    GlAttributes everything{32, 8, 8, 8, 8, 24, 8, 32, 8, 8, 8, 8, 4};
    expected = start;
    expected[expected.size() - 1] = 24;
    for (int v : {GLX_ACCUM_RED_SIZE, 8, GLX_ACCUM_GREEN_SIZE, 8, GLX_ACCUM_BLUE_SIZE, 8, GLX_ACCUM_ALPHA_SIZE, 8,
                  GLX_STENCIL_SIZE, 8, GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, 4, 0}) {
        expected.push_back(v);
    }
    list = gl_attribute_list(everything);
    EXPECT_EQ(values(list), expected);
    EXPECT_EQ(gl_list_samples(list), 4);

    GlAttributes stencil_only = plain;
    stencil_only.stencil_bits = 1;
    list = gl_attribute_list(stencil_only);
    // A stencil size of 1 alone gives the last pair before the terminator, at count - 2 and count
    // - 1.
    EXPECT_EQ(list.values[list.count - 2], GLX_STENCIL_SIZE);
    EXPECT_EQ(list.values[list.count - 1], 1);
}

TEST(GlAttributeList, PlainVisualListAsksForTheSameBuffers) {
    // GLX_RGBA and GLX_DOUBLEBUFFER stand without values, and no sample pairs appear even though
    // samples is 4 here.
    GlAttributes a{16, 5, 5, 5, 0, 16, 8, 0, 0, 0, 0, 0, 4};
    std::vector<int> expected = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 5, GLX_GREEN_SIZE, 5, GLX_BLUE_SIZE, 5,
                                 GLX_ALPHA_SIZE, 0, GLX_DEPTH_SIZE, 16, GLX_STENCIL_SIZE, 8, 0};
    EXPECT_EQ(values(gl_plain_visual_list(a)), expected);
}

// The samples each call was asked for, and what the fake answers.
struct FakeChoice {
    int succeed_at;  // the samples value that finds a format; -100: none does
    std::vector<int> asked;

    bool operator()(const int *attributes) {
        int samples = 0;
        // Walks key/value pairs up to the 0 key; a list with no GLX_SAMPLES pair is recorded as 0.
        for (const int *a = attributes; *a; a += 2) {
            if (a[0] == GLX_SAMPLES) samples = a[1];
        }
        asked.push_back(samples);
        return samples == succeed_at;
    }
};

TEST(GlFormatChoice, SamplesAreLoweredByTwoUntilAFormatIsFound) {
    struct Case {
        int samples, succeed_at;
        std::vector<int> asked;
        bool found;
        int samples_left;
    };
    // Lowering by two stops once samples would pass below 0: from 4 the tries are 4, 2, 0 and the
    // list is left holding -2; from 3 they are 3, 1 and 0 is never tried.
    const Case cases[] = {
        {4, 4, {4}, true, 4},
        {4, 2, {4, 2}, true, 2},
        {4, 0, {4, 2, 0}, true, 0},
        {4, -100, {4, 2, 0}, false, -2},  // then the plain visual choice
        {3, -100, {3, 1}, false, -1},
        {0, -100, {0}, false, 0},         // no samples asked: one try
    };
    for (const Case &c : cases) {
        GlAttributes a{32, 8, 8, 8, 8, 16};
        a.samples = c.samples;
        GlAttributeList list = gl_attribute_list(a);
        FakeChoice fake{c.succeed_at, {}};
        bool found = gl_choose_lowering_samples(list, [&fake](const int *attributes) { return fake(attributes); });
        EXPECT_EQ(found, c.found) << c.samples << " samples";
        EXPECT_EQ(fake.asked, c.asked) << c.samples << " samples";
        // The search writes the lowered count back into the list itself, so the list shows where
        // it stopped.
        EXPECT_EQ(gl_list_samples(list), c.samples_left) << c.samples << " samples";
    }
}

}  // namespace

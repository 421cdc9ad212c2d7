// The value of VQ_CAPTURE: options in front, the file name last and whole.
#include <gtest/gtest.h>

#include <string>

#include "gfx/drivers/capture.h"

namespace {

// When path is set, fps and scale are the values expected after parsing succeeds.
struct Case {
    const char *value;
    const char *path;  // null: refused
    int fps, scale;
};

TEST(CaptureOptions, ReadsOptionsInFrontAndTheRestAsTheFileName) {
    // Read from the cases: fps defaults to 25 and scale to 1. Each option counts only once, so a
    // second fps=5 becomes part of the name, and an unknown prefix such as fpsx= ends the options.
    // A value is refused if it is empty or has no name after its options. It is also refused if
    // fps is 0, 51, -5 or too large to hold (50 passes), or if scale is 17 or has trailing text.
    const Case cases[] = {
        {"out.gif", "out.gif", 25, 1},
        {"fps=10,out.gif", "out.gif", 10, 1},
        {"scale=3,fps=50,a b/c.gif", "a b/c.gif", 50, 3},
        {"fps=10,scale=2,fps=5,x.gif", "fps=5,x.gif", 10, 2},  // each option once, then a name
        {"fpsx=3,y.gif", "fpsx=3,y.gif", 25, 1},
        {"/tmp/dir,with,commas.gif", "/tmp/dir,with,commas.gif", 25, 1},
        {"", nullptr, 0, 0},
        {"fps=10,", nullptr, 0, 0},
        {"fps=10", nullptr, 0, 0},
        {"fps=0,out.gif", nullptr, 0, 0},
        {"fps=51,out.gif", nullptr, 0, 0},
        {"fps=-5,out.gif", nullptr, 0, 0},
        {"fps=99999999999,out.gif", nullptr, 0, 0},
        {"scale=17,out.gif", nullptr, 0, 0},
        {"scale=2x,out.gif", nullptr, 0, 0},
    };
    for (const Case &c : cases) {
        vq::CaptureOptions options;
        // A marker value that shows a refused value leaves the options as they were.
        options.gif_path = "untouched";
        const std::string error = vq::capture_parse_options(c.value, options);
        if (!c.path) {
            EXPECT_FALSE(error.empty()) << c.value;
            EXPECT_EQ(options.gif_path, "untouched") << "a refused value changes nothing: " << c.value;
            continue;
        }
        EXPECT_EQ(error, "") << c.value;
        EXPECT_EQ(options.gif_path, c.path) << c.value;
        EXPECT_EQ(options.fps, c.fps) << c.value;
        EXPECT_EQ(options.scale, c.scale) << c.value;
    }
    vq::CaptureOptions none;
    // A null value is refused like an empty one.
    EXPECT_FALSE(vq::capture_parse_options(nullptr, none).empty());
}

TEST(CaptureOptions, WrittenValuesReadBackWhateverTheFileName) {
    // These names would parse as options themselves or end in a comma. Written by
    // capture_options_text, they must still read back whole, with fps and scale intact.
    for (const char *path : {"out.gif", "fps=3,x.gif", "scale=2,", "a,b"}) {
        vq::CaptureOptions written;
        written.gif_path = path;
        written.fps = 12;
        written.scale = 4;
        vq::CaptureOptions read;
        ASSERT_EQ(vq::capture_parse_options(vq::capture_options_text(written).c_str(), read), "") << path;
        EXPECT_EQ(read.gif_path, path);
        EXPECT_EQ(read.fps, 12);
        EXPECT_EQ(read.scale, 4);
    }
}

}  // namespace

// What an OpenGL start decides before it touches GL: the defaults of the
// pixel format and the extension names it searches.
#include <gtest/gtest.h>

#include <string>

#include "gfx/drivers/gl_attributes.h"
#include "gfx/drivers/gl_extensions.h"
#include "vq/vq.h"

using namespace vq;

namespace {

TEST(GlDefaults, FillOnlyWhatWasNotAskedFor) {
    struct Case {
        const char *what;
        GlAttributes asked;
        int flags, depth;
        GlAttributes expected;
    };
    //                          colour  r  g  b  a depth st accum ar ag ab aa samples
    const Case cases[] = {
        {"16-bit mode", {}, 0, 16, {16, 5, 5, 5, 0, 16, 0, 0, 0, 0, 0, 0, 0}},
        {"24-bit mode", {}, 0, 24, {24, 8, 8, 8, 0, 16, 0, 0, 0, 0, 0, 0, 0}},
        {"32-bit mode", {}, 0, 32, {32, 8, 8, 8, 8, 16, 0, 0, 0, 0, 0, 0, 0}},
        {"SF_ACCUM", {}, SF_ACCUM, 32, {32, 8, 8, 8, 8, 16, 0, 32, 8, 8, 8, 8, 0}},
        {"SF_STENCIL", {}, SF_STENCIL, 32, {32, 8, 8, 8, 8, 16, 8, 0, 0, 0, 0, 0, 0}},
        {"SF_MULTISAMPLE", {}, SF_MULTISAMPLE, 32, {32, 8, 8, 8, 8, 16, 0, 0, 0, 0, 0, 0, 4}},
        {"channels give the colour bits", {0, 5, 6, 5}, 0, 32, {16, 5, 6, 5, 0, 16, 0, 0, 0, 0, 0, 0, 0}},
        {"accumulation channels give the total", {0, 0, 0, 0, 0, 0, 0, 0, 16, 16, 16},
         SF_ACCUM, 32, {32, 8, 8, 8, 8, 16, 0, 48, 16, 16, 16, 8, 0}},
        {"asked values stay", {32, 8, 8, 8, 8, 24, 1, 0, 0, 0, 0, 0, 2},
         SF_STENCIL | SF_MULTISAMPLE, 16, {32, 8, 8, 8, 8, 24, 1, 0, 0, 0, 0, 0, 2}},
    };
    for (const Case &c : cases) {
        GlAttributes a = c.asked;
        gl_defaults(a, c.flags, c.depth);
        EXPECT_EQ(a, c.expected) << c.what;
    }
}

GlExtensionText text_of(const char *gl, const char *glx) {
    GlExtensionText t;
    gl_extensions_set(t, gl, glx);
    return t;
}

TEST(GlExtensions, WholeNamesOnly) {
    struct Case {
        const char *gl, *glx, *name;
        bool found;
    };
    const Case cases[] = {
        {"GL_EXT_bgra ", "", "GL_EXT_bgra", true},
        {"GL_EXT_bgra_extended GL_ARB_x ", "", "GL_EXT_bgra", false},  // only the start of a longer name
        {"GL_ARB_x GL_EXT_bgra", nullptr, "GL_EXT_bgra", true},         // the last name
        {"GL_ARB_x XGL_EXT_bgra ", "", "GL_EXT_bgra", false},           // only the end of a longer name
        {"GL_EXT_bgra_x GL_EXT_bgra ", "", "GL_EXT_bgra", true},        // found after a longer one
        {"GL_ARB_x ", "GLX_ARB_multisample GLX_SGIX_fbconfig", "GLX_ARB_multisample", true},
        {"GL_ARB_x ", "GLX_ARB_multisample GLX_SGIX_fbconfig", "GLX_SGIX_fbconfig", true},
        {"GL_ARB_x", "GLX_ARB_y", "GL_ARB_x", true},   // the lists do not run together
        {"GL_ARB_x", "GLX_ARB_y", "GL_ARB_xGLX_ARB_y", false},
        {"GL_ARB_x ", "", "", false},
        {nullptr, nullptr, "GL_EXT_bgra", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(has_extension(text_of(c.gl, c.glx), c.name), c.found)
            << "'" << (c.gl ? c.gl : "") << "' + '" << (c.glx ? c.glx : "") << "' for " << c.name;
    }
}

// A list longer than the text holds is cut before the name the limit falls
// in, so no shortened name can be found.
TEST(GlExtensions, CutAtTheLimitKeepsWholeNames) {
    std::string filler(GL_EXTENSION_TEXT_SIZE - 1 - 12, 'f');
    std::string gl = filler + " GL_EXT_bgra_cut_here GL_ARB_after";
    GlExtensionText t = text_of(gl.c_str(), "GLX_ARB_multisample");
    EXPECT_EQ(std::string(t.text), filler + " ");
    EXPECT_FALSE(has_extension(t, "GL_EXT_bgra"));
    EXPECT_FALSE(has_extension(t, "GLX_ARB_multisample"));

    std::string full(GL_EXTENSION_TEXT_SIZE - 1 - 12, 'g');
    full += " GL_EXT_bgra";  // fills the text exactly
    t = text_of(full.c_str(), "GLX_ARB_multisample");
    EXPECT_EQ(std::string(t.text).size(), static_cast<size_t>(GL_EXTENSION_TEXT_SIZE - 1));
    EXPECT_TRUE(has_extension(t, "GL_EXT_bgra")) << "a list ending at the limit keeps its last name";
}

}  // namespace

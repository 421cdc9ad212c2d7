// The extension names a GL start found: the GL list followed by the GLX
// list, in one text of bounded size, and the search for one name in it.
#pragma once

namespace vq {

inline constexpr int GL_EXTENSION_TEXT_SIZE = 16384;

struct GlExtensionText {
    char text[GL_EXTENSION_TEXT_SIZE];  // names separated by spaces, 0-terminated
};

// The GL list, then the GLX list, either null for none. The two are kept
// apart by a space even when the GL list does not end with one, and a name
// the size limit would cut short is left out whole, so that what remains of
// it cannot pass for a shorter name.
void gl_extensions_set(GlExtensionText &extensions, const char *gl, const char *glx);

// Whether the text lists `name` as a whole word: a longer name that starts
// or ends with it does not count.
bool has_extension(const GlExtensionText &extensions, const char *name);

}  // namespace vq

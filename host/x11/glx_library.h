// The GLX library, loaded at run time so that a program starts on machines
// without it; the OpenGL driver then fails and the next driver is tried.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

namespace vq {

inline constexpr const char *GLX_LIBRARY_NAME = "libGL.so.1";

struct GlxLibrary {
    void *handle = nullptr;
    // GLX 1.0: every library that can show anything has them.
    GLXContext (*create_context)(Display *, XVisualInfo *, GLXContext, Bool) = nullptr;
    Bool (*make_current)(Display *, GLXDrawable, GLXContext) = nullptr;
    void (*destroy_context)(Display *, GLXContext) = nullptr;
    Bool (*query_extension)(Display *, int *, int *) = nullptr;
    Bool (*query_version)(Display *, int *, int *) = nullptr;
    XVisualInfo *(*choose_visual)(Display *, int, int *) = nullptr;
    void (*swap_buffers)(Display *, GLXDrawable) = nullptr;
    // Optional: the extension string (1.1), the choice by attribute list
    // (1.3) and the lookup of entry points by name.
    const char *(*query_extensions_string)(Display *, int) = nullptr;
    GLXFBConfig *(*choose_fb_config)(Display *, int, const int *, int *) = nullptr;
    XVisualInfo *(*visual_from_fb_config)(Display *, GLXFBConfig) = nullptr;
    GLXContext (*create_new_context)(Display *, GLXFBConfig, int, GLXContext, Bool) = nullptr;
    void *(*get_proc_address)(const GLubyte *) = nullptr;
};

// Loads the library of that name and its entry points into `library`.
// False, with `library` left empty, when the library or one of the GLX 1.0
// entry points is missing. A loaded library is never unloaded: its renderer
// may keep threads of its own running until the process ends.
bool glx_library_load(GlxLibrary &library, const char *name);

// An entry point of the loaded library by its exported name, or null.
void *glx_library_symbol(const GlxLibrary &library, const char *name);

// Whether the attribute-list choice is there: the entry points, and a
// server that speaks GLX 1.3 or later.
bool glx_has_config_choice(const GlxLibrary &library, Display *display);

}  // namespace vq

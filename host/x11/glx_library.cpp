/*
 * Loads the GLX shared library with dlopen and resolves its entry points by name. The result is
 * kept only when all seven GLX 1.0 entry points are found. Later lookups go through the kept
 * handle.
 */
#include "host/x11/glx_library.h"

#include <dlfcn.h>

#include "host/dl_symbol.h"

namespace vq {

namespace {

bool has_required(const GlxLibrary &l) {
    return l.create_context && l.make_current && l.destroy_context && l.query_extension && l.query_version &&
           l.choose_visual && l.swap_buffers;
}

}  // namespace

bool glx_library_load(GlxLibrary &library, const char *name) {
    // Emptied first, so every failing return leaves the caller's library empty.
    library = GlxLibrary{};
    void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    // Filled in a local copy, so the caller's library stays empty until the required set is
    // checked.
    GlxLibrary l;
    l.handle = handle;
    dl_resolve(handle, l.create_context, "glXCreateContext");
    dl_resolve(handle, l.make_current, "glXMakeCurrent");
    dl_resolve(handle, l.destroy_context, "glXDestroyContext");
    dl_resolve(handle, l.query_extension, "glXQueryExtension");
    dl_resolve(handle, l.query_version, "glXQueryVersion");
    dl_resolve(handle, l.choose_visual, "glXChooseVisual");
    dl_resolve(handle, l.swap_buffers, "glXSwapBuffers");
    dl_resolve(handle, l.query_extensions_string, "glXQueryExtensionsString");
    dl_resolve(handle, l.choose_fb_config, "glXChooseFBConfig");
    dl_resolve(handle, l.visual_from_fb_config, "glXGetVisualFromFBConfig");
    dl_resolve(handle, l.create_new_context, "glXCreateNewContext");
    dl_resolve(handle, l.get_proc_address, "glXGetProcAddressARB");
    // The optional entry points may stay null; only the seven GLX 1.0 ones decide.
    if (!has_required(l)) {
        // Nothing of it ran yet, so it can go again.
        dlclose(handle);
        return false;
    }
    library = l;
    return true;
}

void *glx_library_symbol(const GlxLibrary &library, const char *name) {
    return library.handle ? dlsym(library.handle, name) : nullptr;
}

bool glx_has_config_choice(const GlxLibrary &library, Display *display) {
    if (!library.choose_fb_config || !library.visual_from_fb_config || !library.create_new_context) return false;
    int major = 0, minor = 0;
    // This needs a loaded library, since query_version is called without a null check.
    if (!library.query_version(display, &major, &minor)) return false;
    // For example, 1.2 gives false, while 1.3 and 2.0 give true.
    return major > 1 || (major == 1 && minor >= 3);
}

}  // namespace vq

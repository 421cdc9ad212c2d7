/*
 * Fills the driver's table of GL entry points by name through a caller's lookup, and keeps the
 * table only when every name resolved.
 */
#include "gfx/drivers/x11/gl_functions.h"

namespace vq {

namespace {

// The looked-up address is cast to the slot's own pointer type; a null address leaves the slot
// null and reports false.
template <typename Fn>
bool resolve(const std::function<void *(const char *)> &lookup, Fn &slot, const char *name) {
    slot = reinterpret_cast<Fn>(lookup(name));
    return slot != nullptr;
}

}  // namespace

bool gl_functions_load(GlFunctions &t, const std::function<void *(const char *)> &lookup) {
    // Cleared first so that no slot from an earlier load outlives a failed one.
    t = GlFunctions{};
    // Each lookup still runs after one fails, since &= does not short-circuit.
    bool all = resolve(lookup, t.Enable, "glEnable");
    all &= resolve(lookup, t.Disable, "glDisable");
    all &= resolve(lookup, t.GetString, "glGetString");
    all &= resolve(lookup, t.Viewport, "glViewport");
    all &= resolve(lookup, t.MatrixMode, "glMatrixMode");
    all &= resolve(lookup, t.LoadIdentity, "glLoadIdentity");
    all &= resolve(lookup, t.Ortho, "glOrtho");
    all &= resolve(lookup, t.ShadeModel, "glShadeModel");
    all &= resolve(lookup, t.DepthMask, "glDepthMask");
    all &= resolve(lookup, t.ClearColor, "glClearColor");
    all &= resolve(lookup, t.Clear, "glClear");
    all &= resolve(lookup, t.GenTextures, "glGenTextures");
    all &= resolve(lookup, t.DeleteTextures, "glDeleteTextures");
    all &= resolve(lookup, t.BindTexture, "glBindTexture");
    all &= resolve(lookup, t.TexImage2D, "glTexImage2D");
    all &= resolve(lookup, t.TexParameteri, "glTexParameteri");
    // One missing name nulls the whole table, so callers need to test only the result.
    if (!all) t = GlFunctions{};
    return all;
}

}  // namespace vq

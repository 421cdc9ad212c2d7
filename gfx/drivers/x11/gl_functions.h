// The GL entry points the OpenGL driver uses itself, resolved by name when
// it starts: all of them must be there, or the driver does not start.
#pragma once

#include <functional>

#include <GL/gl.h>

namespace vq {

struct GlFunctions {
    decltype(&glEnable) Enable;
    decltype(&glDisable) Disable;
    decltype(&glGetString) GetString;
    decltype(&glViewport) Viewport;
    decltype(&glMatrixMode) MatrixMode;
    decltype(&glLoadIdentity) LoadIdentity;
    decltype(&glOrtho) Ortho;
    decltype(&glShadeModel) ShadeModel;
    decltype(&glDepthMask) DepthMask;
    decltype(&glClearColor) ClearColor;
    decltype(&glClear) Clear;
    decltype(&glGenTextures) GenTextures;
    decltype(&glDeleteTextures) DeleteTextures;
    decltype(&glBindTexture) BindTexture;
    decltype(&glTexImage2D) TexImage2D;
    // A texture keeps the default minification filter, which asks for
    // mipmaps, until this sets another; without mipmaps it draws nothing.
    decltype(&glTexParameteri) TexParameteri;
};

// Resolves every entry by its GL name through `lookup`. False, with the
// table cleared, when one is missing.
bool gl_functions_load(GlFunctions &table, const std::function<void *(const char *)> &lookup);

}  // namespace vq

// The "OpenGL" driver: a GLX window whose context is current on the
// program's thread, for programs that draw with OpenGL themselves. There is
// no window thread: the picture is shown, and the window's messages are
// handled, when the program flips pages.
#pragma once

#include "gfx/drivers/gl_attributes.h"
#include "gfx/drivers/gl_extensions.h"
#include "gfx/drivers/x11/gl_functions.h"
#include "gfx/drivers/driver.h"

namespace vq {

extern const GfxDriver gl_driver;

int gl_init(const char *title, int width, int height, int depth, int refresh_rate, int flags);
void gl_exit();
void gl_flip();
void gl_poll_events();
int *gl_fetch_modes(int depth, int *count);

// While an OpenGL mode runs: the GL entry points the driver resolved, the
// extension names it found, the attributes it asked for and the samples
// the chosen format has. Null, or zeros, otherwise.
const GlFunctions *gl_function_table();
const GlExtensionText *gl_extension_text();
GlAttributes gl_chosen_attributes();
int gl_chosen_samples();

// An entry point by name through the GLX lookup; null unless an OpenGL
// mode runs.
void *gl_lookup(const char *name);

// The library the next start loads (null: the usual one); tests name one
// that does not exist.
void gl_use_library(const char *name);

}  // namespace vq

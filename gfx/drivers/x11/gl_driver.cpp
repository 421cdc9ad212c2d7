#include "gfx/drivers/x11/gl_driver.h"

#include <GL/glx.h>

#include "gfx/console/key_translate.h"
#include "gfx/drivers/window_proc.h"
#include "gfx/drivers/window_thread.h"
#include "gfx/drivers/x11/gl_config.h"
#include "gfx/drivers/x11/x11_window_host.h"
#include "host/x11/glx_library.h"
#include "host/x11/x11_display_mode.h"
#include "host/x11/x11_platform.h"

namespace vq {

namespace {

struct GlDriverState {
    GlxLibrary library;
    bool loaded = false;  // `library` is usable
    GLXContext context = nullptr;
    GlFunctions functions{};
    GlExtensionText extensions{};
    bool config_choice = false;  // the choice by attribute list is there
    GlAttributes chosen{};
    int samples = 0;
};
GlDriverState gl;
// The full-screen mode, on a connection of its own: the desktop's comes back
// even when the window's connection broke.
X11DisplayMode full_screen_mode;
const char *library_name = GLX_LIBRARY_NAME;

// What a program asks of the pixel format before the defaults are filled
// in. Nothing sets it, so each start works its defaults out afresh: a
// 16-bit start must not leave 16-bit channels to a later 32-bit one.
const GlAttributes requested{};

// The GL and GLX lists of a context that is current.
void read_extensions(Display *display, int screen) {
    const char *glx = gl.library.query_extensions_string ? gl.library.query_extensions_string(display, screen)
                                                         : nullptr;
    const auto *names = gl.functions.GetString ? gl.functions.GetString(GL_EXTENSIONS) : nullptr;
    gl_extensions_set(gl.extensions, reinterpret_cast<const char *>(names), glx);
}

// A context on a hidden window tells what GL offers: the entry points and
// the extension names. Only a start that finds "GL_EXT_bgra" goes on.
bool probe(Display *display, int screen) {
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
    XVisualInfo *visual = gl.library.choose_visual(display, screen, attributes);
    if (!visual) return false;
    X11HiddenWindow hidden = x11_hidden_window(display, *visual);
    bool found = false;
    if (hidden.window) {
        GLXContext context = gl.library.create_context(display, visual, nullptr, True);
        if (context) gl.library.make_current(display, hidden.window, context);
        found = gl_functions_load(gl.functions, [](const char *name) { return glx_library_symbol(gl.library, name); });
        if (found && context) read_extensions(display, screen);
        found = found && has_extension(gl.extensions, "GL_EXT_bgra");
        gl.config_choice = glx_has_config_choice(gl.library, display);
        gl.library.make_current(display, None, nullptr);
        if (context) gl.library.destroy_context(display, context);
    }
    x11_hidden_window_destroy(display, hidden);
    XFree(visual);
    return found;
}

// The pixel format: a configuration by attribute list when GLX offers the
// choice, fewer samples when none matches, the plain visual choice last.
struct Format {
    XVisualInfo *visual = nullptr;
    GLXFBConfig config = nullptr;  // null after the plain choice
};

Format choose_format(Display *display, int screen, const GlAttributes &a) {
    Format format;
    GlAttributeList list = gl_attribute_list(a);
    auto first_with_visual = [&](const int *attributes) {
        int count = 0;
        GLXFBConfig *configs = gl.library.choose_fb_config(display, screen, attributes, &count);
        for (int i = 0; configs && i < count && !format.visual; ++i) {
            format.visual = gl.library.visual_from_fb_config(display, configs[i]);
            if (format.visual) format.config = configs[i];
        }
        if (configs) XFree(configs);
        return format.visual != nullptr;
    };
    if (gl.config_choice && gl_choose_lowering_samples(list, first_with_visual)) {
        gl.samples = gl_list_samples(list);
        return format;
    }
    gl.samples = 0;
    GlAttributeList plain = gl_plain_visual_list(a);
    format.visual = gl.library.choose_visual(display, screen, plain.values);
    return format;
}

GLXContext create_context(Display *display, const Format &format) {
    if (format.config) return gl.library.create_new_context(display, format.config, GLX_RGBA_TYPE, nullptr, True);
    return gl.library.create_context(display, format.visual, nullptr, True);
}

bool set_full_screen_mode(const WindowLayer &layer) {
    if (x11_mode_open(full_screen_mode) != 0) return false;
    if (x11_mode_set(full_screen_mode, layer.width, layer.height, layer.refresh_rate)) return true;
    x11_mode_close(full_screen_mode);
    return false;
}

// Shows the window in the form the layer's flags ask for. The window and
// its context stay across a toggle; only the way it is shown changes.
int gl_window_init() {
    WindowLayer &layer = window_layer();
    X11Window &w = x11_host_window();
    bool full_screen = layer.flags & SF_FULL_SCREEN;
    if (full_screen && !set_full_screen_mode(layer)) return -1;
    if (x11_window_show(w, x11_window_style(layer)) != 0) return -1;
    layer.window = w.window;
    layer.active = 1;
    if (GfxState *state = gfx_state()) state->refresh_rate = x11_refresh_rate(w);
    return 0;
}

void gl_window_exit() {
    X11Window &w = x11_host_window();
    x11_window_hide(w);
    x11_mode_close(full_screen_mode);
}

// The steps after the library is loaded; -1 at the first that fails, with
// what was made left for gl_exit.
int start(const char *title, int width, int height, int depth) {
    X11Window &w = x11_host_window();
    x11_prepare_threads();  // also keeps Xlib's errors from ending the process
    if (!x11_display_open(w)) return -1;
    int error_base = 0, event_base = 0;
    if (!gl.library.query_extension(w.display, &error_base, &event_base)) return -1;
    if (!probe(w.display, w.screen)) return -1;

    gl.chosen = requested;
    gl_defaults(gl.chosen, window_layer().flags, depth);
    Format format = choose_format(w.display, w.screen, gl.chosen);
    if (!format.visual) return -1;
    int made = x11_window_create(w, title, width, height, format.visual);
    if (made == 0) made = gl_window_init();
    if (made == 0) gl.context = create_context(w.display, format);
    XFree(format.visual);
    if (made != 0 || !gl.context) return -1;
    if (!gl.library.make_current(w.display, w.window, gl.context)) return -1;
    if (gl.samples > 0) gl.functions.Enable(GL_MULTISAMPLE);
    return 0;
}

void lock_nothing() {}
void unlock_nothing() {}

}  // namespace

int gl_init(const char *title, int width, int height, int depth, int refresh_rate, int flags) {
    if (depth < 8) depth = 8;
    WindowLayer &layer = window_layer();
    layer = WindowLayer{};
    gl.context = nullptr;
    gl.loaded = false;
    if (!(flags & SF_OPENGL)) return -1;
    if (!glx_library_load(gl.library, library_name)) return -1;
    gl.loaded = true;
    layer.window_init = gl_window_init;
    layer.window_exit = gl_window_exit;
    if (win_init(x11_window_host(), title, width, height, depth, refresh_rate, flags) != 0) return -1;
    if (start(title, width, height, depth) != 0) return -1;
    win_window_up();
    return 0;
}

void gl_exit() {
    if (gl.loaded) {
        X11Window &w = x11_host_window();
        if (gl.context && w.display && !x11_display_lost(w)) {
            gl.library.make_current(w.display, None, nullptr);
            gl.library.destroy_context(w.display, gl.context);
        }
        gl.context = nullptr;
        x11_mode_close(full_screen_mode);
        // The display goes before the library is forgotten; the library
        // itself stays loaded (see glx_library_load).
        x11_window_close(w);
        gl.loaded = false;
        gl.functions = GlFunctions{};
        gl.extensions = GlExtensionText{};
        gl.samples = 0;
    }
    win_exit();
}

void gl_flip() {
    X11Window &w = x11_host_window();
    if (gl.context && !x11_display_lost(w)) gl.library.swap_buffers(w.display, w.window);
}

// The window procedure runs here, on the program's thread; a toggle to or
// from full screen it starts takes effect before this returns.
void gl_poll_events() {
    GfxState *state = gfx_state();
    if (!state || !gl.context) return;
    if (x11_display_lost(x11_host_window())) {
        window_display_lost();
        return;
    }
    if (window_layer().active) {
        uint8_t keyboard[256];
        x11_query_keyboard(keyboard);
        key_down_from_keyboard_state(state->key_down, keyboard);
    }
    // Before the pump, which sends what is queued on the connection.
    win_apply_pending_title();
    x11_pump_messages(window_proc);
}

int *gl_fetch_modes(int depth, int *count) {
    return x11_screen_modes(depth, ModeDepthMatch::exact_bits_per_pixel, count);
}

const GlFunctions *gl_function_table() { return gl.context ? &gl.functions : nullptr; }
const GlExtensionText *gl_extension_text() { return gl.context ? &gl.extensions : nullptr; }
GlAttributes gl_chosen_attributes() { return gl.context ? gl.chosen : GlAttributes{}; }
int gl_chosen_samples() { return gl.context ? gl.samples : 0; }

void *gl_lookup(const char *name) {
    GfxState *state = gfx_state();
    if (!state || !(state->flags & GS_OPENGL) || !gl.context || !gl.library.get_proc_address || !name) return nullptr;
    return gl.library.get_proc_address(reinterpret_cast<const GLubyte *>(name));
}

void gl_use_library(const char *name) { library_name = name ? name : GLX_LIBRARY_NAME; }

const GfxDriver gl_driver{
    .name = "OpenGL",
    .init = X11Shielded<gl_init>::call,
    .exit = X11Shielded<gl_exit>::call,
    .lock = lock_nothing,
    .unlock = unlock_nothing,
    .wait_vsync = win_wait_vsync,
    .get_mouse = win_get_mouse,
    .set_mouse = X11Shielded<win_set_mouse>::call,
    .set_window_title = win_set_title,
    .set_window_pos = X11Shielded<win_set_pos>::call,
    .fetch_modes = X11Shielded<gl_fetch_modes>::call,
    .flip = X11Shielded<gl_flip>::call,
    .poll_events = X11Shielded<gl_poll_events>::call,
};

}  // namespace vq

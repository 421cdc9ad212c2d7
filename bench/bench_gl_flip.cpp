// The OpenGL example's frame loop at 640 x 480 through the "OpenGL" driver
// (draw, then the page copy: swap, held keys, message pump), against the
// same frames on a bare GLX window that only swaps. The driver copies
// nothing per frame, so the two should differ by no more than noise.
//
// Reports frames per second and the process's CPU time per frame (the
// renderer's own threads included). Needs a display with GLX:
//   tools/with-xvfb.sh build/release/bench/bench_gl_flip
#include <benchmark/benchmark.h>

#include <vector>

#include <sys/resource.h>

#include "examples/spinning_frame.h"
#include "gfx/drivers/gl_attributes.h"
#include "gfx/drivers/x11/gl_config.h"
#include "gfx/drivers/x11/gl_functions.h"
#include "gfx/drivers/x11/gl_texture.h"
#include "host/x11/glx_library.h"
#include "host/x11/x11_window.h"
#include "vq/vq.h"

using namespace vq;

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int TEXT_WIDTH = 256, TEXT_HEIGHT = 16;

double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// A transparent 32-bit image of the text's size: the upload and the
// blending cost the same whatever it shows.
std::vector<uint32_t> blank_text_image() {
    std::vector<uint32_t> image(8 + TEXT_WIDTH * TEXT_HEIGHT, 0);
    const uint32_t header[8] = {7, 4, TEXT_WIDTH, TEXT_HEIGHT, TEXT_WIDTH * 4, 0, 0, 0};
    std::copy(header, header + 8, image.begin());
    return image;
}

template <typename Frame>
void run_frames(benchmark::State &state, Frame frame) {
    float angle = 0.0f;
    double cpu_start = process_cpu_seconds();
    for (auto _ : state) {
        frame(angle);
        angle += 1.5f;
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_frame"] = (process_cpu_seconds() - cpu_start) * 1000.0 / frames;
}

void BM_DriverFlipLoop(benchmark::State &state) {
    if (gfx_screen_sized(WIDTH, HEIGHT, 32, 1, SF_OPENGL, 0) != 0) {
        state.SkipWithError("no OpenGL mode (no display with GLX?)");
        return;
    }
    SpinningCalls gl{};
    spinning_calls_load(gl, gl_proc_address);
    std::vector<uint32_t> image = blank_text_image();
    SpinningText text{gl_texture_from_image(image.data()), TEXT_WIDTH, TEXT_HEIGHT, 2};
    gl_projection_2d();
    run_frames(state, [&](float angle) {
        spinning_frame_draw(gl, WIDTH, HEIGHT, angle, text);
        copy_page(-1, -1);
    });
    gl_texture_delete(text.texture);
    gfx_screen(0, 0, 0, 0, 0);
}
BENCHMARK(BM_DriverFlipLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames with nothing of the runtime between them and the swap.
struct BareWindow {
    GlxLibrary glx;
    X11Window window;
    GLXContext context = nullptr;

    // The format the driver chooses for a 32-bit mode, so that the two
    // loops render into the same kind of buffers.
    bool open() {
        if (!glx_library_load(glx, GLX_LIBRARY_NAME) || !x11_display_open(window)) return false;
        GlAttributes wanted{};
        gl_defaults(wanted, 0, 32);
        GlAttributeList list = gl_attribute_list(wanted);
        int count = 0;
        GLXFBConfig *configs = glx.choose_fb_config(window.display, window.screen, list.values, &count);
        XVisualInfo *visual = count > 0 ? glx.visual_from_fb_config(window.display, configs[0]) : nullptr;
        bool shown = visual && x11_window_create(window, "bare", WIDTH, HEIGHT, visual) == 0 &&
                     x11_window_show(window, {}) == 0;
        if (shown) context = glx.create_new_context(window.display, configs[0], GLX_RGBA_TYPE, nullptr, True);
        if (visual) XFree(visual);
        if (configs) XFree(configs);
        return context && glx.make_current(window.display, window.window, context);
    }
    void close() {
        if (context) {
            glx.make_current(window.display, None, nullptr);
            glx.destroy_context(window.display, context);
        }
        x11_window_close(window);
    }
};
BareWindow bare;

void *bare_lookup(const char *name) { return bare.glx.get_proc_address(reinterpret_cast<const GLubyte *>(name)); }

void BM_BareSwapLoop(benchmark::State &state) {
    if (!bare.open()) {
        bare.close();
        state.SkipWithError("no GLX window (no display with GLX?)");
        return;
    }
    SpinningCalls gl{};
    spinning_calls_load(gl, bare_lookup);
    GlFunctions table{};
    gl_functions_load(table, bare_lookup);
    std::vector<uint32_t> image = blank_text_image();
    SpinningText text{gl_texture_of_image(table, image.data(), 4), TEXT_WIDTH, TEXT_HEIGHT, 2};
    gl_projection_pixels(table, WIDTH, HEIGHT);
    run_frames(state, [&](float angle) {
        spinning_frame_draw(gl, WIDTH, HEIGHT, angle, text);
        bare.glx.swap_buffers(bare.window.display, bare.window.window);
    });
    gl_texture_release(table, text.texture);
    bare.close();
}
BENCHMARK(BM_BareSwapLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// OpenGL example: a 640 x 480 OpenGL mode in which the program draws with
// GL itself, a spinning star and a line of text made with the runtime's
// built-in font in an image buffer and shown as a texture. Each page copy
// shows the frame and handles the window's input. Any key or the close
// button ends it; Alt+Enter switches to full screen where the screen offers
// 640 x 480.
#include <cstdio>
#include <cstring>
#include <vector>

#include "spinning_frame.h"
#include "vq/vq.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr const char *MESSAGE = "Drawn with OpenGL - any key ends";

// A 32-bit image buffer (new-form header) with the text in yellow on
// transparent pixels; the mode's font is 8 x 16.
std::vector<uint32_t> text_image(const char *text, int *width, int *height) {
    *width = static_cast<int>(std::strlen(text)) * 8;
    *height = 16;
    std::vector<uint32_t> image(8 + static_cast<size_t>(*width) * static_cast<size_t>(*height), 0);
    const uint32_t header[8] = {7, 4, static_cast<uint32_t>(*width), static_cast<uint32_t>(*height),
                                static_cast<uint32_t>(*width) * 4, 0, 0, 0};
    std::memcpy(image.data(), header, sizeof header);
    gfx_draw_text(image.data(), 0.0f, 0.0f, COORD_POINT_ABS, rt_str_from_cstr(text), 0xFFFFFF55u, nullptr, 0,
                  nullptr, 0, 0);
    return image;
}

}  // namespace

int main(int argc, char **argv) {
    rt_init(argc, argv, 0);
    if (gfx_screen_sized(WIDTH, HEIGHT, 32, 1, SF_OPENGL, 0) != 0) {
        std::fprintf(stderr, "opengl: no OpenGL mode could be set\n");
        return 1;
    }
    SpinningCalls gl{};
    if (!spinning_calls_load(gl, gl_proc_address)) {
        std::fprintf(stderr, "opengl: a GL entry point is missing\n");
        return 1;
    }
    SpinningText text{0, 0, 0, 2};
    std::vector<uint32_t> image = text_image(MESSAGE, &text.width, &text.height);
    text.texture = gl_texture_from_image(image.data());
    gl_projection_2d();

    float angle = 0.0f;
    for (;;) {
        spinning_frame_draw(gl, WIDTH, HEIGHT, angle, text);
        rt_copy_page(-1, -1);
        if (rt_key_waiting()) break;
        angle += 1.5f;
        if (angle >= 360.0f) angle -= 360.0f;
        rt_sleep(10);
    }
    gl_texture_delete(text.texture);
    return 0;
}

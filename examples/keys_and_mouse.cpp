// Keys and mouse tester: mode 12. Shows every key code as it arrives (a
// character, an extended key as E*256+255, the close button as 0x6BFF) and
// the mouse position, wheel and buttons. Esc or the close button ends it.
#include <cstdio>
#include <cstring>

#include "vq/vq.h"

namespace {

// Number of key lines kept on screen, newest on top.
constexpr int LINES = 20;
constexpr uint32_t BLACK = 0, GREY = 7, WHITE = 15, YELLOW = 14;

void text(float x, float y, const char *s, uint32_t colour) {
    gfx_draw_text(nullptr, x, y, COORD_POINT_ABS, rt_str_from_cstr(s), colour, nullptr, 0, nullptr, 0, 0);
}

void clear_line(float y) {
    // Covers rows y to y + 15 across the 640-pixel width in BLACK before a text is redrawn there,
    // so a shorter text leaves nothing behind.
    gfx_line(nullptr, 0.0f, y, 639.0f, y + 15.0f, BLACK, 2, 0xFFFF, COORD_ABS_ABS);
}

void describe(int code, char *out, size_t size) {
    // The close code is tested first because, being above 255, it would otherwise read as an
    // extended key; 0x48FF prints as extended key 72.
    if (code == VQ_KEY_CLOSE) std::snprintf(out, size, "0x%04X  close button (or Alt+F4)", code);
    else if (code > 255) std::snprintf(out, size, "0x%04X  extended key %u", code, (code >> 8) & 0xFF);
    else if (code >= 32) std::snprintf(out, size, "0x%04X  character '%c'", code, code);
    else std::snprintf(out, size, "0x%04X  control character %d", code, code);
}

int key_code_of(StringDescriptor *s) {
    int length = VQ_STR_LENGTH(s);
    int code = 0;
    if (length == 1) code = static_cast<unsigned char>(s->data[0]);
    // Two bytes mean an extended key: data {0, 0x48} gives 0x48FF; any other length gives 0.
    if (length == 2) code = (static_cast<unsigned char>(s->data[1]) << 8) | 0xFF;
    // The temporary descriptor is released here, so the caller never touches it again.
    rt_str_release_temp(s);
    return code;
}

void show_mouse() {
    int x = 0, y = 0, wheel = 0, buttons = 0, clip = 0;
    char line[96];
    if (rt_get_mouse(&x, &y, &wheel, &buttons, &clip) == 0) {
        // Each button bit prints a letter or '-': buttons 5 gives "L-M--".
        std::snprintf(line, sizeof line, "mouse %4d,%4d  wheel %4d  buttons %c%c%c%c%c", x, y, wheel,
                      buttons & 1 ? 'L' : '-', buttons & 2 ? 'R' : '-', buttons & 4 ? 'M' : '-',
                      buttons & 8 ? '4' : '-', buttons & 16 ? '5' : '-');
    } else {
        std::snprintf(line, sizeof line, "mouse outside the window");
    }
    clear_line(440.0f);
    text(8.0f, 440.0f, line, YELLOW);
}

}  // namespace

int main(int argc, char **argv) {
    rt_init(argc, argv, 0);
    if (gfx_screen(12, 0, 0, 0, 0) != 0) {
        std::fprintf(stderr, "keys_and_mouse: no graphics mode could be set\n");
        return 1;
    }
    text(8.0f, 8.0f, "Press keys, move and click the mouse. Esc or the close button ends.", WHITE);
    char lines[LINES][64] = {};
    for (;;) {
        int code = key_code_of(rt_key_read());
        if (code != 0) {
            // Moves rows 0 to 18 down one, dropping the oldest; the areas overlap, hence memmove.
            std::memmove(lines[1], lines[0], sizeof lines[0] * (LINES - 1));
            describe(code, lines[0], sizeof lines[0]);
            for (int i = 0; i < LINES; ++i) {
                float y = 40.0f + 18.0f * static_cast<float>(i);
                clear_line(y);
                text(8.0f, y, lines[i], i == 0 ? WHITE : GREY);
            }
            // Tested after the redraw, so the ending key still shows.
            if (code == 27 || code == VQ_KEY_CLOSE) break;
        }
        show_mouse();
        // Polls keys and mouse every 15 ms; the mouse line is refreshed even when no key came.
        rt_sleep(15);
    }
    rt_end(0);
}

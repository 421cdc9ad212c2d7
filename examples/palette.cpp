// Palette example: mode 13 (320x200, 256 colours). Draws the 256 attributes
// as a grid, then cycles a band of them through the emulated DAC ports and
// with gfx_palette, the way programs of the 256-colour era animated colours
// without redrawing a pixel. A key (or the close button) ends it.
#include <cmath>
#include <cstdio>

#include "vq/vq.h"

namespace {

void draw_grid() {
    for (int attribute = 0; attribute < 256; ++attribute) {
        float x = static_cast<float>((attribute % 16) * 20);
        float y = static_cast<float>((attribute / 16) * 12);
        gfx_line(nullptr, x, y, x + 18.0f, y + 10.0f, static_cast<uint32_t>(attribute), 2, 0xFFFF,
                 COORD_ABS_ABS);
    }
}

// Writes one colour through the DAC ports: index, then red, green, blue as
// 6-bit values.
void dac_write(int index, int red, int green, int blue) {
    rt_port_out(0x3C8, index);
    rt_port_out(0x3C9, red);
    rt_port_out(0x3C9, green);
    rt_port_out(0x3C9, blue);
}

void cycle_band(int frame) {
    for (int i = 0; i < 32; ++i) {
        double phase = (i + frame) * 0.19634954;  // 2*pi / 32
        int level = static_cast<int>(31.5 + 31.5 * std::sin(phase));
        dac_write(32 + i, level, 63 - level, 32);
    }
    // The same through the palette call, with 8-bit components.
    int glow = static_cast<int>(127.5 + 127.5 * std::sin(frame * 0.1));
    gfx_palette(15, glow, glow, 255);
}

}  // namespace

int main(int argc, char **argv) {
    rt_init(argc, argv, 0);
    if (gfx_screen(13, 0, 0, 0, 0) != 0) {
        std::fprintf(stderr, "palette: no graphics mode could be set\n");
        return 1;
    }
    draw_grid();
    for (int frame = 0; rt_key_waiting() == 0; ++frame) {
        cycle_band(frame);
        rt_sleep(20);
    }
    rt_str_release_temp(rt_key_read());
    rt_end(0);
}

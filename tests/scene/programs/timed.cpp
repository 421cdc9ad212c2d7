// Small changes at known virtual times in mode 13 (320 x 200, 256 colours),
// for the animation's timing, rectangles and palette. With one frame every
// 100 ms the frames fall at 0, 250, 350 and 450 ms and the program ends at
// 510 ms; see the test for why.
#include <vq/vq.h>

int main(int argc, char **argv) {
    rt_init(argc, argv, 0);
    gfx_screen(13, 0, 0, 0, 0);
    gfx_line(nullptr, 10, 10, 19, 19, 40, 2, 0xFFFF, COORD_ABS_ABS);  // a filled box
    rt_sleep(250);
    gfx_point(nullptr, 100, 50, 200, COORD_POINT_ABS, 0);
    rt_sleep(30);
    gfx_point(nullptr, 300, 150, 7, COORD_POINT_ABS, 0);
    rt_sleep(30);
    rt_sleep(100);
    gfx_palette(200, 255, 0, 0);
    rt_sleep(100);
    rt_end(0);
}

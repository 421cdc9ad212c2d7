// Sets mode 12 and waits for a key without drawing anything.
#include <vq/vq.h>

int main(int argc, char **argv) {
    rt_init(argc, argv, 0);
    gfx_screen(12, 0, 0, 0, 0);
    rt_sleep(-1);
    rt_end(0);
}

// A program built outside the tree against the installed library: it sets a
// mode on the Null driver, reads the state back and draws a point.
#include <cstdio>
#include <cstdlib>

#include <vq/state.h>
#include <vq/vq.h>

int main(int argc, char **argv) {
    rt_init(argc, argv, 0);
    setenv("VORAV", "null", 1);
    if (gfx_screen(13, 0, 0, 0, 0) != 0) return 1;
    GfxState *state = gfx_state();
    if (!state || state->width != 320 || state->height != 200 || state->depth != 8) return 2;
    gfx_point(nullptr, 10.0f, 20.0f, 42, COORD_POINT_ABS, 0);
    if (state->page[0][20 * state->pitch + 10] != 42) return 3;
    std::printf("outside program: mode 13 %dx%d depth %d\n", state->width, state->height, state->depth);
    rt_end(0);
}

// The graphics mouse hooks: they forward to the driver's mouse operations
// under the display lock, so the window thread is between passes meanwhile.
#include <initializer_list>

#include "gfx/core/context.h"
#include "vq/state.h"
#include "vq/vq.h"

namespace vq {

namespace {

// Every case without valid data looks the same to the caller.
int no_mouse_data(int *x, int *y, int *wheel, int *buttons, int *clip) {
    for (int *out : {x, y, wheel, buttons, clip}) {
        if (out) *out = -1;
    }
    return rt_set_error(VQ_ERR_FAILED);
}

}  // namespace

// The driver always gets five destinations; a null one of the caller's is
// written to a scratch value and discarded.
extern "C" int gfx_get_mouse(int *x, int *y, int *wheel, int *buttons, int *clip) {
    GfxState *state = gfx_state();
    if (!state || !state->driver || !state->driver->get_mouse) return no_mouse_data(x, y, wheel, buttons, clip);
    int scratch[5];
    lock_screen();
    int result = state->driver->get_mouse(x ? x : &scratch[0], y ? y : &scratch[1], wheel ? wheel : &scratch[2],
                                          buttons ? buttons : &scratch[3], clip ? clip : &scratch[4]);
    unlock_screen();
    if (result != 0) return no_mouse_data(x, y, wheel, buttons, clip);
    return rt_set_error(VQ_OK);
}

extern "C" int gfx_set_mouse(int x, int y, int cursor, int clip) {
    GfxState *state = gfx_state();
    if (!state || !state->driver || !state->driver->set_mouse) return rt_set_error(VQ_ERR_FAILED);
    lock_screen();
    state->driver->set_mouse(x, y, cursor, clip);
    unlock_screen();
    return rt_set_error(VQ_OK);
}

}  // namespace vq

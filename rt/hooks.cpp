// The hook table lives in the zeroed runtime block.
#include "rt/hooks.h"

#include "rt/console_text.h"

namespace vq {

namespace {
RuntimeHooks hooks{};
InputEndedProbe graphics_input_ended = nullptr;
}  // namespace

RuntimeHooks &rt_hooks() { return hooks; }

void rt_set_graphics_input_ended(InputEndedProbe probe) { graphics_input_ended = probe; }

bool rt_input_ended() {
    if (hooks.key_waiting) return graphics_input_ended && graphics_input_ended();
    return con_input_ended();
}

}  // namespace vq

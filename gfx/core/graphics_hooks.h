// Switching the console-level operations between their console and graphics
// versions; always all 27 slots at once.
#pragma once

namespace vq {

void install_graphics_hooks();
void remove_graphics_hooks();

}  // namespace vq

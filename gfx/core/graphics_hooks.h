// Switching the console-level operations between their console and graphics
// versions; always all 27 slots at once.
#pragma once

void install_graphics_hooks();
void remove_graphics_hooks();

// The demo scene: greetings over a growing grid of circles, a sweep, two
// band fills in random colours, diagonals, and a wait for a key.
#pragma once

// Runs the whole scene and ends the program with status 0.
[[noreturn]] void demo_scene_run(int argc, char **argv);

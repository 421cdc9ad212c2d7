/*
 * Hands the command line to the demo scene, which never returns.
 */
#include "demo/scene.h"

int main(int argc, char **argv) { demo_scene_run(argc, argv); }

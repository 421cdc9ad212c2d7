// The X11 tests run against a real X server: the one DISPLAY names, or a
// private Xvfb that the test binary starts (and stops) itself.
#pragma once

#include <string>

// Runs a shell command with DISPLAY set; returns its exit status.
int run_with_display(const std::string &command);

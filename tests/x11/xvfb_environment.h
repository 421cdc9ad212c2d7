// The X11 tests run against a real X server: a private Xvfb that the test
// binary starts (and stops) itself, or with VQ_TEST_DISPLAY set the one
// DISPLAY names.
#pragma once

#include <string>

// Runs a shell command with DISPLAY set; returns its exit status.
int run_with_display(const std::string &command);

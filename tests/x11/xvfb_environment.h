// The X11 tests run against a real X server: a private Xvfb that the test
// binary starts (and stops) itself, or with VQ_TEST_DISPLAY set the one
// DISPLAY names.
#pragma once

#include <string>

// Runs a shell command with DISPLAY set; returns its exit status.
int run_with_display(const std::string &command);

// Another private server, started with one more option (and its value),
// for tests that need a server unlike the shared one; stopped when it goes.
class SecondXvfb {
public:
    SecondXvfb(const char *option, const char *value);
    ~SecondXvfb();
    SecondXvfb(const SecondXvfb &) = delete;
    SecondXvfb &operator=(const SecondXvfb &) = delete;
    // ":N", or empty when it did not start.
    const std::string &display() const { return display_; }

private:
    int pid_ = -1;
    std::string display_;
};

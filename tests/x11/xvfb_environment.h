// The X11 tests run against a real X server: a private Xvfb that the test
// binary starts (and stops) itself, or with VQ_TEST_DISPLAY set the one
// DISPLAY names.
#pragma once

#include <string>

// Runs a shell command with DISPLAY set; returns its exit status.
int run_with_display(const std::string &command);

// Another private server, started with one more option (and its value),
// for tests that need a server unlike the shared one or one they may stop
// or kill; stopped when it goes, a stopped one too.
class SecondXvfb {
public:
    explicit SecondXvfb(const char *option = nullptr, const char *value = nullptr);
    ~SecondXvfb();
    SecondXvfb(const SecondXvfb &) = delete;
    SecondXvfb &operator=(const SecondXvfb &) = delete;
    // ":N", or empty when it did not start.
    const std::string &display() const { return display_; }
    // Sends it a signal (SIGSTOP, SIGKILL ...).
    void signal(int number);
    // True once it has ended; it is reaped then.
    bool ended();

private:
    int pid_ = -1;
    std::string display_;
};

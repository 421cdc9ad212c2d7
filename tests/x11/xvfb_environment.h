// The X11 tests run against a real X server: a private Xvfb that the test
// binary starts (and stops) itself, or with VQ_TEST_DISPLAY set the one
// DISPLAY names.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Runs a shell command with DISPLAY set; returns its exit status.
int run_with_display(const std::string &command);

// Another private Xvfb, for tests that need a server unlike the shared one
// (another depth, an extension left out, a TCP listener) or one they may
// stop or kill. Stopped when it goes out of scope, a stopped one too.
class XvfbServer {
public:
    // screen: "WxHxD"; extra: further arguments of Xvfb.
    explicit XvfbServer(const std::string &screen, const std::vector<std::string> &extra = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // ":N", or empty when the server could not be started.
    const std::string &display() const { return display_; }
    int number() const { return number_; }
    // Sends it a signal (SIGSTOP, SIGKILL ...).
    void signal(int number);
    // True once it has ended; it is reaped then.
    bool ended();

private:
    pid_t pid_ = -1;
    pid_t owner_ = -1;  // the process that started it
    int number_ = -1;
    std::string display_;
};

// Another private server like the shared one, started with one more option
// (and its value).
class SecondXvfb : public XvfbServer {
public:
    explicit SecondXvfb(const char *option = nullptr, const char *value = nullptr)
        : XvfbServer("1280x1024x24", option ? std::vector<std::string>{option, value} : std::vector<std::string>{}) {}
};

// DISPLAY set to another server for a scope, then put back.
class DisplayOverride {
public:
    explicit DisplayOverride(const std::string &display);
    ~DisplayOverride();
    const std::string &previous() const { return saved_; }
    DisplayOverride(const DisplayOverride &) = delete;
    DisplayOverride &operator=(const DisplayOverride &) = delete;

private:
    std::string saved_;
};

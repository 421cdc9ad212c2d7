#include "xvfb_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts Xvfb, which picks a free display and writes its number to fd 3.
pid_t spawn_xvfb(int *read_end, const char *extra_option = nullptr, const char *extra_value = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        // The server goes with the test process, even when a test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        dup2(fds[1], 3);
        const char *log = std::getenv("VQ_XVFB_LOG");
        int out = open(log ? log : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(out, 1);
        dup2(out, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", extra_option, extra_value, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    *read_end = fds[0];
    return pid;
}

std::string read_display_number(int fd) {
    std::string number;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') number += c;
    close(fd);
    return number;
}

bool alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

// The number is written as the server starts listening; it is usable once
// it takes a connection, and only if it is still our server that runs.
bool takes_connections(pid_t pid, const char *display = nullptr) {
    for (int tries = 0; tries < 400 && alive(pid); ++tries) {
        if (Display *d = XOpenDisplay(display)) {
            XCloseDisplay(d);
            return alive(pid);
        }
        usleep(50 * 1000);
    }
    return false;
}

class XvfbEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // A private server per test process: tests that send keys to the
        // focused window must not meet another process's windows. Set
        // VQ_TEST_DISPLAY to use the server DISPLAY names instead.
        if (std::getenv("VQ_TEST_DISPLAY") && std::getenv("DISPLAY")) return;
        for (int attempt = 0; attempt < 3; ++attempt) {
            int fd = -1;
            pid_ = spawn_xvfb(&fd);
            ASSERT_GT(pid_, 0);
            std::string number = read_display_number(fd);
            if (!number.empty()) {
                std::string display = ":" + number;
                setenv("DISPLAY", display.c_str(), 1);
                if (takes_connections(pid_)) return;
            }
            stop();  // a server that lost its display to another starting at once
        }
        FAIL() << "no Xvfb server could be started (is it installed?)";
    }

    void TearDown() override { stop(); }

private:
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
};

const auto *environment = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

SecondXvfb::SecondXvfb(const char *option, const char *value) {
    int fd = -1;
    pid_ = spawn_xvfb(&fd, option, value);
    if (pid_ <= 0) return;
    std::string number = read_display_number(fd);
    if (!number.empty()) display_ = ":" + number;
    if (display_.empty() || !takes_connections(pid_, display_.c_str())) display_.clear();
}

SecondXvfb::~SecondXvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

void SecondXvfb::signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

bool SecondXvfb::ended() {
    if (pid_ <= 0) return true;
    if (waitpid(pid_, nullptr, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
}

int run_with_display(const std::string &command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#include "xvfb_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class XvfbEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("DISPLAY")) return;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            close(fds[0]);
            dup2(fds[1], 3);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[32] = {};
        ssize_t n = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        ASSERT_GT(n, 0) << "Xvfb did not start (is it installed?)";
        std::string display = ":" + std::string(number, static_cast<size_t>(n));
        while (!display.empty() && (display.back() == '\n')) display.pop_back();
        setenv("DISPLAY", display.c_str(), 1);
        // The number is written as the server starts listening; wait until
        // it also takes connections.
        for (int tries = 0; tries < 100; ++tries) {
            if (Display *d = XOpenDisplay(nullptr)) {
                XCloseDisplay(d);
                return;
            }
            usleep(50 * 1000);
        }
        FAIL() << "Xvfb on " << display << " takes no connections";
    }

    void TearDown() override {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
};

const auto *environment = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

int run_with_display(const std::string &command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

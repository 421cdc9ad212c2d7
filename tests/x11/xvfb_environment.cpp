#include "xvfb_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts Xvfb, which picks a free display and writes its number to fd 3.
pid_t spawn_xvfb(const std::string &screen, const std::vector<std::string> &extra, int *read_end) {
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-noreset"};
    bool listens = false;
    for (const std::string &a : extra) listens = listens || a == "-listen";
    if (!listens) args.insert(args.end(), {"-nolisten", "tcp"});
    args.insert(args.end(), extra.begin(), extra.end());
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
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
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
bool takes_connections(pid_t pid, const std::string &display) {
    for (int tries = 0; tries < 400 && alive(pid); ++tries) {
        if (Display *d = XOpenDisplay(display.c_str())) {
            XCloseDisplay(d);
            return alive(pid);
        }
        usleep(50 * 1000);
    }
    return false;
}

// A stopped server ends on SIGTERM only once it runs again.
void stop_server(pid_t &pid) {
    if (pid <= 0) return;
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

class XvfbEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // A private server per test process: tests that send keys to the
        // focused window must not meet another process's windows. Set
        // VQ_TEST_DISPLAY to use the server DISPLAY names instead.
        if (std::getenv("VQ_TEST_DISPLAY") && std::getenv("DISPLAY")) return;
        server_ = std::make_unique<XvfbServer>("1280x1024x24");
        ASSERT_FALSE(server_->display().empty()) << "no Xvfb server could be started (is it installed?)";
        setenv("DISPLAY", server_->display().c_str(), 1);
    }

    void TearDown() override { server_.reset(); }

private:
    std::unique_ptr<XvfbServer> server_;
};

const auto *environment = testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

XvfbServer::XvfbServer(const std::string &screen, const std::vector<std::string> &extra) : owner_(getpid()) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = -1;
        pid_ = spawn_xvfb(screen, extra, &fd);
        if (pid_ <= 0) return;
        std::string number = read_display_number(fd);
        if (!number.empty() && takes_connections(pid_, ":" + number)) {
            number_ = std::atoi(number.c_str());
            display_ = ":" + number;
            return;
        }
        stop_server(pid_);  // a server that lost its display to another starting at once
    }
}

// A forked test child that calls exit() runs the static destructors too;
// the server is its parent's to stop.
XvfbServer::~XvfbServer() {
    if (getpid() == owner_) stop_server(pid_);
}

void XvfbServer::signal(int number) {
    if (pid_ > 0) kill(pid_, number);
}

bool XvfbServer::ended() {
    if (pid_ <= 0) return true;
    if (waitpid(pid_, nullptr, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
}

DisplayOverride::DisplayOverride(const std::string &display) {
    const char *current = std::getenv("DISPLAY");
    saved_ = current ? current : "";
    setenv("DISPLAY", display.c_str(), 1);
}

DisplayOverride::~DisplayOverride() { setenv("DISPLAY", saved_.c_str(), 1); }

int run_with_display(const std::string &command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

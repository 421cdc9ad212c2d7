#include "host/term/term_mode.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include <termios.h>
#include <unistd.h>

namespace vq {

namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
                  std::atomic<size_t>::is_always_lock_free,
              "the signal handlers rely on lock-free atomics");

// Everything a signal handler reads is either fixed before the handlers are
// installed or an atomic.
int tty_fd = -1;
termios saved_settings{};
termios raw_settings{};
bool handlers_installed = false;
std::atomic<bool> raw{false};
std::atomic<bool> stopped_raw{false};  // raw mode given up for a stop
std::atomic<bool> resumed{false};
std::atomic<bool> catching_close{false};
std::atomic<int> close_received{0};
std::atomic<int> close_taken{0};

struct Sequence {
    char bytes[64];
    std::atomic<size_t> length{0};
};
Sequence enter_sequence;
Sequence leave_sequence;

struct sigaction previous_action[NSIG];
bool remembered[NSIG];

// The action a signal had before this file's handlers; kept once, so that a
// handler of ours is never taken for the previous one.
void remember_previous(int sig) {
    if (remembered[sig]) return;
    remembered[sig] = true;
    sigaction(sig, nullptr, &previous_action[sig]);
}

constexpr int FATAL_SIGNALS[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void write_all(int fd, const char *bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

void send(const Sequence &sequence) {
    size_t length = sequence.length.load(std::memory_order_acquire);
    if (length > 0 && isatty(STDOUT_FILENO)) write_all(STDOUT_FILENO, sequence.bytes, length);
}

// A background process that changes the terminal's settings is stopped by
// SIGTTOU unless it blocks the signal; on the way out it must not stop.
void set_settings(const termios &settings) {
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    tcsetattr(tty_fd, TCSANOW, &settings);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void restore_now() {
    if (!raw.exchange(false)) return;
    send(leave_sequence);
    set_settings(saved_settings);
}

bool in_foreground() { return tcgetpgrp(tty_fd) == getpgrp(); }

void resume_raw() {
    if (!stopped_raw.load() || !in_foreground()) return;
    set_settings(raw_settings);
    raw = true;
    stopped_raw = false;
    send(enter_sequence);
}

void reinstall_previous(int sig) { sigaction(sig, &previous_action[sig], nullptr); }

void on_fatal(int sig) {
    int saved_errno = errno;
    if ((sig == SIGHUP || sig == SIGTERM) && catching_close.load() &&
        close_received.load() == close_taken.load()) {
        close_received.fetch_add(1);
        errno = saved_errno;
        return;
    }
    restore_now();
    reinstall_previous(sig);
    // Blocked while this handler runs: the previous action (normally the
    // default one, which ends the process) follows when it returns.
    raise(sig);
    errno = saved_errno;
}

void on_crash(int sig, siginfo_t *info, void *) {
    restore_now();
    reinstall_previous(sig);
    // A fault returns to the faulting instruction, which faults again under
    // the previous action with its own details; a sent signal is sent again.
    if (info->si_code <= 0) raise(sig);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

void on_stop(int sig) {
    int saved_errno = errno;
    bool was_raw = raw.load();
    restore_now();
    if (was_raw) stopped_raw = true;
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigaction(sig, &stop, nullptr);
    sigset_t unblock, old;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    pthread_sigmask(SIG_UNBLOCK, &unblock, &old);
    raise(sig);  // the process stops here until SIGCONT
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    install(sig, on_stop);
    resume_raw();
    resumed = true;
    errno = saved_errno;
}

void on_continue(int) { resumed = true; }

// A signal the process was started with ignored (nohup, a background job's
// SIGINT) stays ignored.
bool ignored(int sig) {
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

void install_handlers() {
    for (int sig : FATAL_SIGNALS) {
        if (ignored(sig)) continue;
        remember_previous(sig);
        install(sig, on_fatal);
    }
    for (int sig : CRASH_SIGNALS) {
        remember_previous(sig);
        struct sigaction action {};
        action.sa_sigaction = on_crash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO;
        sigaction(sig, &action, nullptr);
    }
    if (!ignored(SIGTSTP)) install(SIGTSTP, on_stop);
    install(SIGCONT, on_continue);
}

void restore_at_exit() { restore_now(); }

void set_sequence(Sequence &sequence, const char *bytes, size_t length) {
    sequence.length.store(0, std::memory_order_release);
    length = length < sizeof sequence.bytes ? length : sizeof sequence.bytes - 1;
    if (length > 0) std::memcpy(sequence.bytes, bytes, length);
    sequence.length.store(length, std::memory_order_release);
}

}  // namespace

bool term_mode_enter_raw() {
    if (raw.load()) return true;
    if (stopped_raw.load()) return false;
    if (tty_fd < 0) {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_settings) != 0) return false;
        tty_fd = STDIN_FILENO;
        raw_settings = saved_settings;
        raw_settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
        raw_settings.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
        raw_settings.c_cc[VMIN] = 0;
        raw_settings.c_cc[VTIME] = 0;
    }
    if (!handlers_installed) {
        handlers_installed = true;
        install_handlers();
        std::atexit(restore_at_exit);
    }
    set_settings(raw_settings);
    raw = true;
    return true;
}

void term_mode_restore() { restore_now(); }

void term_mode_set_sequences(const char *enter, size_t enter_length, const char *leave,
                             size_t leave_length) {
    set_sequence(enter_sequence, enter, enter_length);
    set_sequence(leave_sequence, leave, leave_length);
}

void term_mode_catch_close_signals() {
    if (catching_close.exchange(true)) return;
    for (int sig : {SIGHUP, SIGTERM}) {
        if (ignored(sig)) continue;
        remember_previous(sig);
        install(sig, on_fatal);
    }
}

int term_mode_take_close_signals() {
    int received = close_received.load();
    int taken = close_taken.exchange(received);
    return received - taken;
}

bool term_mode_take_resumed() {
    resume_raw();
    return resumed.exchange(false);
}

}  // namespace vq

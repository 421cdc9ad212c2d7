/*
 * Reads standard input a byte at a time without waiting. On first use it switches a terminal to
 * unechoed, non-canonical input and restores it at exit; once input has ended, it stays ended.
 */
#include "host/term/console_input.h"

#include <cstdlib>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace vq {

namespace {

bool prepared = false;
bool ended = false;
// Set only when the raw settings took hold, so restore_terminal touches the terminal only then.
bool terminal = false;
termios saved{};

void restore_terminal() {
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void prepare() {
    if (prepared) return;
    prepared = true;
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        // VMIN and VTIME of 0 let read return at once with whatever is there.
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
            terminal = true;
            std::atexit(restore_terminal);
        }
    }
}

}  // namespace

int host_console_read_byte() {
    prepare();
    if (ended) return HOST_INPUT_ENDED;
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) return HOST_INPUT_NONE;
    if (pfd.revents & (POLLERR | POLLNVAL)) {
        ended = true;
        return HOST_INPUT_ENDED;
    }
    unsigned char byte = 0;
    ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    // A failed read reports no input this time; only a read of 0 ends input for good.
    if (n == 0) ended = true;
    return ended ? HOST_INPUT_ENDED : HOST_INPUT_NONE;
}

}  // namespace vq

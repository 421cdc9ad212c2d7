#include "host/term/term_input.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace vq {

namespace {

bool ended = false;

}  // namespace

bool term_input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

int term_input_read(uint8_t *buffer, int size) {
    if (ended) return TERM_INPUT_ENDED;
    if (size <= 0) return 0;
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) return 0;
    if ((pfd.revents & POLLNVAL) || ((pfd.revents & (POLLHUP | POLLERR)) && !(pfd.revents & POLLIN))) {
        ended = true;
        return TERM_INPUT_ENDED;
    }
    ssize_t n = read(STDIN_FILENO, buffer, static_cast<size_t>(size));
    if (n > 0) return static_cast<int>(n);
    // Readable yet nothing read: the end of a file or pipe, or a terminal
    // that went away (raw input never returns 0 for "no key yet" here, since
    // the poll said there was something).
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        ended = true;
        return TERM_INPUT_ENDED;
    }
    return 0;
}

bool term_input_wait(int ms) {
    if (ended) return true;
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    return poll(&pfd, 1, ms) > 0;
}

}  // namespace vq

/*
 * Answers questions about standard output and writes to it: whether it is a terminal, its size
 * from the kernel, whether the locale names UTF-8, and a loop that retries interrupted or
 * would-block writes until every byte is out.
 */
#include "host/term/term_output.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vq {

namespace {

// Looks anywhere in the value for UTF in any case, then an optional '-' or '_', then 8, so
// en_US.UTF-8 and C.utf8 both match.
bool names_utf8(const char *codeset) {
    for (const char *p = codeset; *p; ++p) {
        if ((p[0] == 'U' || p[0] == 'u') && (p[1] == 'T' || p[1] == 't') && (p[2] == 'F' || p[2] == 'f')) {
            const char *rest = p + 3;
            if (*rest == '-' || *rest == '_') ++rest;
            if (rest[0] == '8') return true;
        }
    }
    return false;
}

}  // namespace

bool term_output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool term_output_size(int *columns, int *rows) {
    winsize size{};
    // A reported width or height of 0 counts as no size.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    *columns = size.ws_col;
    *rows = size.ws_row;
    return true;
}

bool term_output_is_utf8() {
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(name);
        // The first variable with a non-empty value decides alone, so LC_ALL=C gives false even
        // when LANG names UTF-8.
        if (value && *value) return names_utf8(value);
    }
    return false;
}

bool term_output_write(const char *bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // Standard output left non-blocking by someone else: wait for room.
            pollfd pfd{STDOUT_FILENO, POLLOUT, 0};
            // If poll itself fails, n is still negative, so the check below gives up.
            if (poll(&pfd, 1, -1) >= 0) continue;
        }
        if (n <= 0) return false;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace vq

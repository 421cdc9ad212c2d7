#include "host/term/bell.h"

#include <initializer_list>

#include <unistd.h>

namespace vq {

void host_terminal_bell() {
    static const char bel = '\a';
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (isatty(fd)) {
            // A bell that cannot be written is not worth reporting.
            [[maybe_unused]] ssize_t written = write(fd, &bel, 1);
            return;
        }
    }
}

}  // namespace vq

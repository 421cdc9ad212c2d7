// The program's file name.
#include <cstring>

#include <unistd.h>

#include "vq/vq.h"

namespace vq {

// Fills the buffer with the program's full path (at most size bytes, always
// terminated) and returns the part after the last separator.
extern "C" char *rt_exe_name(char *buffer, int size) {
    if (!buffer || size <= 0) return buffer;
    ssize_t n = readlink("/proc/self/exe", buffer, static_cast<size_t>(size - 1));
    buffer[n > 0 ? n : 0] = 0;
    char *slash = std::strrchr(buffer, '/');
    return slash ? slash + 1 : buffer;
}

}  // namespace vq

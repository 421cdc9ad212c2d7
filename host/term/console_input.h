// Byte input from the process's standard input, for the text-mode console.
#pragma once

namespace vq {

inline constexpr int HOST_INPUT_NONE = -1;   // nothing available now
inline constexpr int HOST_INPUT_ENDED = -2;  // end of input: nothing will ever come

// Returns the next input byte without waiting. On a terminal the first call
// switches it to unbuffered, unechoed input (restored at exit), so that a key
// press is seen without Enter.
int host_console_read_byte();

}  // namespace vq

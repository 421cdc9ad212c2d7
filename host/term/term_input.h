// Standard input, read without waiting.
#pragma once

#include <cstdint>

namespace vq {

// The result of a read once input has ended for good: end of file, a closed
// pipe, a terminal that hung up, no standard input at all.
inline constexpr int TERM_INPUT_ENDED = -1;

bool term_input_is_terminal();

// Reads what standard input has now, up to size bytes, without waiting.
// Returns the number of bytes read, 0 when nothing is there, or
// TERM_INPUT_ENDED (again on every later call).
int term_input_read(uint8_t *buffer, int size);

// Waits at most ms milliseconds for input; true when some is there (or
// input has ended, which a read then reports).
bool term_input_wait(int ms);

}  // namespace vq

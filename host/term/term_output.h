// Standard output: whether it is a terminal, its size, its character set,
// and writing a whole buffer.
#pragma once

#include <cstddef>

namespace vq {

bool term_output_is_terminal();

// The terminal's size in cells from the kernel; false when standard output
// is no terminal or the terminal reports no size.
bool term_output_size(int *columns, int *rows);

// True when the locale's character set (LC_ALL, else LC_CTYPE, else LANG)
// is UTF-8, so that the terminal takes UTF-8 text.
bool term_output_is_utf8();

// Writes all bytes to standard output unless a write fails; returns true
// when all were written. The bytes go out in as few writes as the kernel
// takes them in, normally one.
bool term_output_write(const char *bytes, size_t length);

}  // namespace vq

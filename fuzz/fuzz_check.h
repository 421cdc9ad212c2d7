// A broken promise found by a fuzz target: said on stderr, then a crash,
// which libFuzzer records with the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void fuzz_check(bool holds, const char *promise) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

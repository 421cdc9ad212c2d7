// Runtime start-up and shutdown.
//
// Start-up runs from a static initialiser before main(), once: nested starts
// only count. The finaliser is registered with atexit at that moment, so any
// exit handler registered later (the graphics one, on the first mode set)
// runs before it and closes the display while the runtime still stands.
#include <cstdlib>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

#include "rt/runtime.h"

namespace vq {

namespace {

int start_count = 0;
int the_argc = 0;
char **the_argv = nullptr;
int the_compat_level = 0;
FileRecord file_table[RT_FILE_RECORDS];
bool file_ever_opened = false;

// 64-bit mantissa precision and round-to-nearest on the x87 unit; only the
// precision-control and rounding-control fields change. Other processors (and
// SSE arithmetic) have no such fields: there is nothing to set.
void set_fpu_precision() {
#if defined(__i386__) || defined(__x86_64__)
    fpu_control_t cw;
    _FPU_GETCW(cw);
    cw = static_cast<fpu_control_t>((cw & ~(_FPU_EXTENDED | _FPU_DOUBLE | _FPU_SINGLE) & ~0x0C00) |
                                    _FPU_EXTENDED | _FPU_RC_NEAREST);
    _FPU_SETCW(cw);
#endif
}

void zero_runtime_block() {
    the_argc = 0;
    the_argv = nullptr;
    the_compat_level = 0;
    rt_hooks() = RuntimeHooks{};
    std::memset(file_table, 0, sizeof file_table);
    file_ever_opened = false;
}

void finish_at_exit() { rt_finish(); }

__attribute__((constructor)) void start_before_main() { rt_start(); }

}  // namespace

extern "C" void rt_start(void) {
    if (++start_count > 1) return;
    zero_runtime_block();
    set_fpu_precision();
    rt_console_device() = ConsoleDevice{};
    std::atexit(finish_at_exit);
}

extern "C" void rt_finish(void) {
    if (start_count <= 0 || --start_count > 0) return;
    if (!file_ever_opened) return;
    file_ever_opened = false;
    for (int i = 0; i < RT_FILES_CLOSED_AT_EXIT; ++i) {
        if (file_table[i].close) file_table[i].close(&file_table[i]);
    }
    std::memset(file_table, 0, sizeof file_table);
}

int rt_start_count() { return start_count; }

FileRecord *rt_file_table() { return file_table; }
void rt_note_file_opened() { file_ever_opened = true; }

extern "C" void rt_init(int argc, char **argv, int compat_level) {
    the_argc = argc;
    the_argv = argv;
    the_compat_level = compat_level;
}

extern "C" void rt_end(int status) { std::exit(status); }

extern "C" int rt_argc(void) { return the_argc; }
extern "C" char **rt_argv(void) { return the_argv; }
extern "C" int rt_compat_level(void) { return the_compat_level; }

}  // namespace vq

// Internal view of the runtime block shared by the runtime's own files.
#pragma once

#include <cstdint>

#include "rt/context_slots.h"
#include "rt/hooks.h"
#include "vq/vq.h"

namespace vq {


// The runtime context in slot 0; its second 32-bit field is the error number.
struct RtContext {
    int32_t reserved;
    int32_t error;
};

// One record of the file table. Only the close operation is the runtime's
// business at shutdown; the rest belongs to whoever opened the file.
struct FileRecord {
    void (*close)(FileRecord *record);
    uint8_t data[64 - sizeof(void (*)(FileRecord *))];
};
inline constexpr int RT_FILE_RECORDS = 255;
// Records closed by the finaliser: all but the last (the device record).
inline constexpr int RT_FILES_CLOSED_AT_EXIT = 254;

FileRecord *rt_file_table();
// Marks that a file was opened, so the finaliser walks the table.
void rt_note_file_opened();

// The console device's state that the print layer and the front-ends share.
struct ConsoleDevice {
    int initialised;
    int column;       // output column used by print zones, 0-based
    int line_width;   // columns before print wraps with CR LF
};
ConsoleDevice &rt_console_device();
void rt_console_device_init();

inline int rt_console_column() { return rt_console_device().column; }
inline void rt_set_console_column(int column) { rt_console_device().column = column; }

// The last value returned by rt_random.
extern double rnd_last;
// Puts the random generators back to their load-time state (tests only).
void rnd_reset_for_tests();

// The nesting count of runtime start-up (tests look at it).
int rt_start_count();

}  // namespace vq

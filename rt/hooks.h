// The table of replaceable console-level operations. All 27 slots are empty
// in text mode; a graphics mode set fills all of them at once and going back
// to text mode empties all of them at once.
#pragma once

#include <cstdint>

#include "vq/vq.h"

namespace vq {

struct RuntimeHooks {
    StringDescriptor *(*key_read)();                                   // 0
    int (*key_wait)();                                                 // 1
    int (*key_waiting)();                                              // 2
    void (*clear_screen)(int mode);                                    // 3
    uint32_t (*color)(uint32_t fore, uint32_t back, int flags);        // 4
    int (*move_cursor)(int row, int column, int cursor_visibility);   // 5
    int (*text_size)(int columns, int rows);                           // 6
    int (*cursor_col)();                                               // 7
    int (*cursor_row)();                                               // 8
    void (*get_cursor)(int *column, int *row);                         // 9
    void (*get_text_size)(int *columns, int *rows);                    // 10
    void (*print_bytes)(const char *text, int32_t length, int flags);  // 11
    void (*print_wide)(const uint16_t *text, int32_t length, int flags);  // 12
    char *(*read_string)(char *buffer, int size);                      // 13
    int (*key_down)(int scan_code);                                    // 14
    int (*get_mouse)(int *x, int *y, int *wheel, int *buttons, int *clip);  // 15
    int (*set_mouse)(int x, int y, int cursor, int clip);              // 16
    int (*port_in)(int port);                                          // 17
    int (*port_out)(int port, int value);                              // 18
    void (*view_changed)();                                            // 19
    int (*read_line)(StringDescriptor *prompt, StringDescriptor *destination, int size,
                     int question_mark, int newline);                  // 20
    int (*read_line_wide)(StringDescriptor *prompt, uint16_t *destination, int size,
                          int question_mark, int newline);             // 21
    int (*read_screen)(int column, int row, int colour_wanted);        // 22
    void (*sleep)(int ms);                                             // 23
    int (*reserved_query)();                                           // 24
    int (*copy_page)(int source, int destination);                     // 25
    int (*set_pages)(int work, int visible);                           // 26
};

static_assert(sizeof(RuntimeHooks) == 27 * sizeof(void *), "RuntimeHooks has 27 slots");

// The process's hook table (part of the zeroed runtime block).
RuntimeHooks &rt_hooks();

// Whether no key but the close request will ever come again. Text mode asks
// the console (its standard input ended); a graphics mode installs its own
// answer beside the hook table (its display is gone for good) and removes it
// with the table. Readers that ignore the close key end on it instead of
// asking for keys for ever.
using InputEndedProbe = bool (*)();
void rt_set_graphics_input_ended(InputEndedProbe probe);
bool rt_input_ended();

}  // namespace vq

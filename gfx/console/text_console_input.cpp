// Line input on the graphics screen: the simple reader with a block cursor,
// and the line input that runs the shared line editor.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "gfx/console/text_console.h"
#include "rt/hooks.h"
#include "rt/runtime.h"

namespace vq {

namespace {

constexpr char BLOCK = static_cast<char>(219);
constexpr int KEY_BELL = 7;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;

void put(const char *bytes, int count) { gfx_print(bytes, count, 0); }

// The block marks the input position; the cursor goes back onto it.
void show_block() {
    put(&BLOCK, 1);
    text_cursor_back();
}

// Backspace: the last character's cell takes the block and the old block's
// cell a space; the cursor ends on the new block.
void erase_last_shown() {
    text_cursor_back();
    GfxState *state = gfx_state();
    if (state->cursor_y < 0) {
        state->cursor_x = state->cursor_y = 0;
        put(&BLOCK, 1);
        text_cursor_back();
        return;
    }
    const char block_then_space[] = {BLOCK, ' '};
    put(block_then_space, 2);
    text_cursor_back();
    text_cursor_back();
}

// Prints the prompt (a given one and "? ") and settles a line feed that a
// full bottom row left owed, so that the input starts where it is seen.
void print_prompt(StringDescriptor *prompt, int question_mark) {
    gfx_print(nullptr, 0, VQ_PRINT_SETTLE);
    if (prompt) rt_print_string(prompt, 0);
    if (question_mark) rt_print_string(rt_str_from_literal("? ", 2), 0);
}

// Runs the line editor on a new temporary string; null when none could be
// had.
StringDescriptor *edit_new_line(int newline) {
    StringDescriptor *line = rt_str_alloc_temp(nullptr, 0);
    if (line) rt_line_edit(line, 1);
    if (newline) rt_print_string(nullptr, VQ_PRINT_LINE_END);
    return line;
}

// A byte with no meaning as a multibyte character stands for itself, the
// way the one-byte code pages read.
int to_wide(const char *bytes, int length, uint16_t *out, int room) {
    std::mbstate_t mb{};
    int n = 0;
    for (int i = 0; i < length;) {
        wchar_t wc = 0;
        size_t used = std::mbrtowc(&wc, bytes + i, static_cast<size_t>(length - i), &mb);
        if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) || used == 0) {
            wc = static_cast<unsigned char>(bytes[i]);
            used = 1;
            mb = std::mbstate_t{};
        }
        auto code = static_cast<uint32_t>(wc);
        if (code > 0xFFFF) {
            if (n + 2 > room) break;
            code -= 0x10000;
            out[n++] = static_cast<uint16_t>(0xD800 + (code >> 10));
            out[n++] = static_cast<uint16_t>(0xDC00 + (code & 0x3FF));
        } else {
            if (n + 1 > room) break;
            out[n++] = static_cast<uint16_t>(code);
        }
        i += static_cast<int>(used);
    }
    return n;
}

}  // namespace

// Characters are taken while two bytes stay free, so that Enter and the
// ending 0 byte always fit and a full buffer can still be finished. A buffer
// too small for the carriage return still ends on Enter; one of no bytes is
// never written.
extern "C" char *gfx_read_string(char *buffer, int size) {
    if (!gfx_state() || !buffer) return nullptr;
    int stored = 0;
    for (;;) {
        show_block();
        int key = rt_key_wait();
        // A lost display leaves its close key waiting for ever: the line ends
        // there, as it has no Enter to come.
        if (key == VQ_KEY_CLOSE && rt_input_ended()) break;
        if (key <= 0 || key > 255 || key == KEY_BELL) continue;
        if (key == KEY_BACKSPACE) {
            if (stored == 0) continue;
            --stored;
            erase_last_shown();
            continue;
        }
        if (key == KEY_ENTER) {
            put(" ", 1);
            text_cursor_back();
            if (stored < size - 1) {
                buffer[stored++] = static_cast<char>(KEY_ENTER);
                put("\r", 1);
            }
            break;
        }
        if (stored >= size - 2) continue;
        buffer[stored++] = static_cast<char>(key);
        char shown = static_cast<char>(key);
        put(&shown, 1);
    }
    if (size > 0) buffer[stored] = '\0';
    return buffer;
}

// The shared start of both line inputs: the prompt, then one edited line
// in a temporary string; null with the error when there is no mode (1) or no
// string could be had (4).
static StringDescriptor *read_line_into_temporary(StringDescriptor *prompt, int question_mark, int newline, int *error) {
    if (!gfx_state()) {
        rt_str_release_temp(prompt);
        *error = VQ_ERR_FAILED;
        return nullptr;
    }
    print_prompt(prompt, question_mark);
    StringDescriptor *line = edit_new_line(newline);
    if (!line) *error = VQ_ERR_NO_STRING;
    return line;
}

// At most `size` bytes are stored when size is positive; 0 or less takes the
// whole line.
extern "C" int gfx_read_line(StringDescriptor *prompt, StringDescriptor *destination, int size, int question_mark,
                  int newline) {
    int error = VQ_OK;
    StringDescriptor *line = read_line_into_temporary(prompt, question_mark, newline, &error);
    if (!line) return rt_set_error(error);
    int length = VQ_STR_LENGTH(line);
    if (size > 0) length = std::min(length, size);
    if (destination && rt_str_reserve(destination, length, 0) && length > 0)
        std::memcpy(destination->data, line->data, static_cast<size_t>(length));
    rt_str_release_temp(line);
    return rt_set_error(VQ_OK);
}

extern "C" int gfx_read_line_wide(StringDescriptor *prompt, uint16_t *destination, int size, int question_mark,
                       int newline) {
    int error = VQ_OK;
    StringDescriptor *line = read_line_into_temporary(prompt, question_mark, newline, &error);
    if (!line) return rt_set_error(error);
    if (destination && size > 0) {
        int n = to_wide(line->data, VQ_STR_LENGTH(line), destination, size - 1);
        destination[n] = 0;
    }
    rt_str_release_temp(line);
    return rt_set_error(VQ_OK);
}

}  // namespace vq

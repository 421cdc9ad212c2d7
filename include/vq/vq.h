/* Vellumark runtime: the C interface a program calls.
 *
 * Every entry point is plain C so that programs in any language can link the
 * library. Operations that can fail return an error number (0 = success) and
 * also leave it in the runtime context (rt_get_error). Drawing entry points do
 * nothing while no graphics mode is active. */
#ifndef VQ_VQ_H
#define VQ_VQ_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Error numbers ---------------------------------------------------- */
enum {
    VQ_OK = 0,
    VQ_ERR_FAILED = 1,          /* invalid argument or failed operation */
    VQ_ERR_RECORD_LENGTH = 3,   /* record length differs from the file's */
    VQ_ERR_NO_STRING = 4        /* no temporary string for a line input */
};

/* ---- Strings ---------------------------------------------------------- */
/* Bit 31 of `length` marks a temporary string: the operation that receives
 * it releases it. Bits 0-30 are the length in bytes. */
typedef struct StringDescriptor {
    char *data;
    int32_t length;
    int32_t capacity;
} StringDescriptor;

#define VQ_STR_TEMP 0x80000000u
#define VQ_STR_LENGTH(d) ((int32_t)((uint32_t)(d)->length & 0x7FFFFFFFu))

StringDescriptor *rt_str_from_literal(const char *text, int32_t length);
StringDescriptor *rt_str_from_cstr(const char *text);
StringDescriptor *rt_str_alloc(StringDescriptor *desc, int32_t length);
StringDescriptor *rt_str_reserve(StringDescriptor *desc, int32_t length, int keep);
StringDescriptor *rt_str_alloc_temp(StringDescriptor *desc, int32_t length);
int rt_str_release_temp(StringDescriptor *desc);
void rt_str_copy_terminated(char *destination, const char *source, int32_t count);
StringDescriptor *rt_str_empty(void);

/* ---- Start-up, shutdown, errors, context ------------------------------ */
/* Recording a run: when the environment variable VQ_CAPTURE is set and not
 * empty at start-up, the program runs on the Null driver and a virtual
 * clock (sleeps take no real time) and its screen is written as an animated
 * GIF: VQ_CAPTURE="[fps=N,][scale=N,]FILE" (fps 1-50, default 25; scale
 * 1-16, default 1). Enter is pressed when the program has waited for a key
 * for a minute of virtual time. The variable is removed from the
 * environment once read. A value that cannot be used, or a file that cannot
 * be written, ends the program at once with a message and status 1. Unset,
 * nothing changes. `vqcapture --gif FILE -- PROGRAM ARGS` sets it. */
void rt_start(void);    /* runs once before main(); nested calls only count */
void rt_finish(void);   /* the finaliser registered by the first rt_start */
void rt_init(int argc, char **argv, int compat_level);
#ifdef __cplusplus
[[noreturn]]
#else
_Noreturn
#endif
void rt_end(int status);
int rt_set_error(int code);
int rt_get_error(void);
void *rt_context_slot(int index, int32_t size);
int rt_argc(void);
char **rt_argv(void);
int rt_compat_level(void);
char *rt_exe_name(char *buffer, int size);

/* The runtime lock: a binary semaphore; a null lock makes acquire and release
 * do nothing. */
typedef struct RtLock RtLock;
RtLock *rt_lock_create(void);
void rt_lock_destroy(RtLock *lock);
void rt_lock_acquire(RtLock *lock);
void rt_lock_release(RtLock *lock);

/* Text view rows (0-based internally; rt_view_rows_get reports 1-based).
 * rt_view_rows_set takes rows -1 (not known yet) to 32766, the first not
 * below the last; anything else is refused with error 1 and changes
 * nothing. It returns the last row stored. */
int rt_view_rows_set(int first, int last);
void rt_view_rows_get(int *first, int *last);
void rt_view_rows_forget(void);
int rt_text_view(int first, int last, int move_cursor);

/* ---- Random numbers --------------------------------------------------- */
double rt_random(float x);
void rt_seed(double seed, int generator);

/* ---- Sleep and timer -------------------------------------------------- */
void rt_sleep(int ms);
double rt_timer(void);

/* ---- Console-level front-ends (graphics versions while a mode is set) - */
StringDescriptor *rt_key_read(void);
int rt_key_wait(void);
int rt_key_waiting(void);
void rt_clear_screen(int mode);
uint32_t rt_color(uint32_t fore, uint32_t back, int flags);
/* Cursor placement: a non-zero row outside the text view rows or a non-zero
 * column outside 1..text width is refused with error 1, nothing moves and
 * the result is 0. Row or column 0 keeps that coordinate. */
int rt_move_cursor(int row, int column, int cursor_visibility);
int rt_text_size(int columns, int rows);
int rt_cursor_col(void);
int rt_cursor_row(void);
void rt_get_cursor(int *column, int *row);
void rt_get_text_size(int *columns, int *rows);
void rt_print_bytes(const char *text, int32_t length, int flags);
void rt_print_wide(const uint16_t *text, int32_t length, int flags);
int rt_key_down(int scan_code);
int rt_get_mouse(int *x, int *y, int *wheel, int *buttons, int *clip);
int rt_set_mouse(int x, int y, int cursor, int clip);
int rt_port_in(int port);
int rt_port_out(int port, int value);
int rt_read_screen(int column, int row, int colour_wanted);
int rt_copy_page(int source, int destination);
int rt_set_pages(int work, int visible);
int rt_console_key_down(int scan_code);

/* ---- Printing to the screen (file record 0) ---------------------------- */
/* Item flags: end the line with CR LF (1, and also 4), or pad with spaces to
 * the next print zone (2): zones start every 14 columns, and with a line
 * width of 14 or more a zone that would start beyond column width - 14 is
 * replaced by CR LF. Flag 8 of rt_print_bytes makes an empty print still
 * do the line feed a full bottom row left owed. */
#define VQ_PRINT_LINE_END      1
#define VQ_PRINT_ZONE          2
#define VQ_PRINT_LINE_END_TOO  4
#define VQ_PRINT_SETTLE        8

/* The string is released as every receiving operation releases it: a
 * temporary's buffer is freed and a pool descriptor goes back to the pool.
 * Numbers print in their shortest exact decimal form, preceded by a space
 * where a minus sign would stand and followed by one space. */
void rt_print_string(StringDescriptor *text, int flags);
void rt_print_string_wide(const uint16_t *text, int32_t length, int flags);
void rt_print_int(int64_t value, int flags);
void rt_print_single(float value, int flags);
void rt_print_double(double value, int flags);

/* Edits the string on the active screen from the cursor on until Enter; the
 * edited text is left in the string. With show_position set the position
 * is shown by an underline instead of the cursor. */
void rt_line_edit(StringDescriptor *text, int show_position);

/* The "clear screen" argument that stands for a call without argument. */
#define VQ_CLEAR_NO_ARGUMENT ((int)0xFFFF0000u)

/* ---- Key codes -------------------------------------------------------- */
/* 0 none; 1-255 a code page 437 character; (E << 8) | 0xFF an extended
 * key; VQ_KEY_CLOSE the window's close button (also Alt+F4). */
#define VQ_KEY_EXTENDED(e) ((int)(((e) << 8) | 0xFF))
#define VQ_KEY_CLOSE 0x6BFF

/* ---- Graphics: flags -------------------------------------------------- */
#define COORD_ABS_ABS   0u
#define COORD_ABS_REL   1u
#define COORD_REL_ABS   2u
#define COORD_REL_REL   3u
#define COORD_POINT_ABS 4u
#define COORD_POINT_REL 5u
#define COORD_MASK      7u
#define COLOR2_ABSENT   0x40000000u
#define COLOR_ABSENT    0x80000000u

#define SF_FULL_SCREEN     0x1
#define SF_OPENGL          0x2
#define SF_NO_TOGGLE       0x4
#define SF_BORDERLESS      0x8
#define SF_COLOR_KEYED     0x10
#define SF_TOPMOST         0x20
#define SF_ALPHA_BLEND     0x40
#define SF_BOOST_PRIORITY  0x80
#define SF_STENCIL         0x10000
#define SF_ACCUM           0x20000
#define SF_MULTISAMPLE     0x40000
#define SF_NULL_DRIVER     (-1)                 /* whole word: Null driver */
#define SF_CLOSE_QUIETLY   ((int)0x80000000u)   /* whole word: exit handler */

/* ---- Graphics: modes -------------------------------------------------- */
int gfx_screen(int mode, int depth, int pages, int flags, int refresh_rate);
int gfx_screen_sized(int width, int height, int depth, int pages, int flags, int refresh_rate);
int gfx_screen_pages(int mode, int work_page, int visible_page);
void gfx_set_window_title(StringDescriptor *text);

/* ---- Graphics: drawing ------------------------------------------------ */
/* `image` is a caller-owned image buffer (header followed by pixels) or
 * null for the screen. Coordinates are user coordinates (float).
 * A new-form header (first word 7) must state 1, 2 or 4 bytes per pixel and
 * a pitch from width x bytes per pixel up to 2^31 - 1, and a height below
 * 2^31; a header that does not is refused with error 1 and nothing is drawn.
 * That the block really holds `height` rows of `pitch` bytes after the
 * header (4 bytes for the old form, 32 for the new) cannot be checked: it is
 * the caller's contract. */
void gfx_point(void *image, float x, float y, uint32_t colour, uint32_t flags, int erase);
void gfx_line(void *image, float x1, float y1, float x2, float y2, uint32_t colour,
              int box, int style, uint32_t flags);
void gfx_ellipse(void *image, float x, float y, float radius, uint32_t colour, float aspect,
                 float start, float end, int fill, uint32_t flags);
/* With start 0, this end angle (one step above the float nearest 2 pi)
 * asks for the full circle or ellipse, which `fill` can fill. */
#define VQ_FULL_TURN 6.283186f

/* A caller's glyph-combining routine for caller-supplied fonts. */
typedef void (*GfxCombineFn)(const uint8_t *source, uint8_t *destination, int width, int height,
                             int source_pitch, int destination_pitch, uint32_t colour,
                             int param1, int param2);
int gfx_draw_text(void *image, float x, float y, uint32_t flags, StringDescriptor *text,
                  uint32_t colour, void *font, int mode, GfxCombineFn combine,
                  int param1, int param2);

/* The view: integer screen coordinates; -32768 for all four resets it. */
void set_view(int x1, int y1, int x2, int y2, uint32_t fill_colour, uint32_t border_colour,
              uint32_t flags);
int set_pages(int work, int visible);
int copy_page(int source, int destination);

/* ---- Graphics: OpenGL modes (SF_OPENGL) ------------------------------ */
/* A GL entry point by name, null unless an OpenGL mode is set. The GL
 * context is current on the thread that set the mode; copy_page shows the
 * frame drawn since the last one (and handles the window's input). */
void *gl_proc_address(const char *name);
/* A texture holding a 32-bit image buffer (the screen's 0xAARRGGBB pixels),
 * with nearest filtering; 0 outside an OpenGL mode or for another depth. */
uint32_t gl_texture_from_image(void *image);
void gl_texture_delete(uint32_t texture);
/* GL coordinates in pixels of the mode, y growing downwards. */
void gl_projection_2d(void);

/* ---- Graphics: palettes and colour ------------------------------------ */
void gfx_palette(int attribute, int colour, int green, int blue);
void gfx_palette_array(const int32_t *values);
uint32_t gfx_color(uint32_t fore, uint32_t back, int flags);
int dac_port_write(int port, int value);
int gfx_port_in(int port);

/* ---- Graphics: text console ------------------------------------------ */
/* The graphics versions of the console operations; programs normally reach
 * them through the rt_ front-ends. gfx_read_string, gfx_read_line and
 * gfx_read_line_wide have no front-end: they exist in graphics mode only. */
void gfx_print(const char *bytes, int32_t length, int flags);
void gfx_print_wide(const uint16_t *units, int32_t length, int flags);
void gfx_clear(int mode);
int gfx_move_cursor(int row, int column, int cursor_visibility);
int gfx_cursor_col(void);
int gfx_cursor_row(void);
void gfx_get_cursor(int *column, int *row);
void gfx_get_text_size(int *columns, int *rows);
int gfx_text_size(int columns, int rows);
int gfx_read_screen(int column, int row, int colour_flag);
/* Reads keys into the buffer until Enter, which is stored as 13 before the
 * ending 0 byte; characters are taken while two bytes are free. */
char *gfx_read_string(char *buffer, int size);
/* Prints the prompt (and "? " when asked), edits a line and stores it: at
 * most `size` bytes when size is positive, at most size - 1 units and a 0
 * in the wide form. Error 4 when no temporary string could be had. */
int gfx_read_line(StringDescriptor *prompt, StringDescriptor *destination, int size,
                  int question_mark, int newline);
int gfx_read_line_wide(StringDescriptor *prompt, uint16_t *destination, int size,
                       int question_mark, int newline);

/* ---- Graphics: input -------------------------------------------------- */
StringDescriptor *gfx_key_read(void);
int gfx_key_wait(void);
int gfx_key_waiting(void);
int gfx_key_down(int scan_code);
int gfx_get_mouse(int *x, int *y, int *wheel, int *buttons, int *clip);
int gfx_set_mouse(int x, int y, int cursor, int clip);
void gfx_sleep(int ms);
void con_sleep(int ms);

/* Event kinds of the graphics event queue. */
enum {
    EV_KEY_DOWN = 1, EV_KEY_UP = 2, EV_KEY_REPEAT = 3, EV_POINTER_MOVE = 4,
    EV_BUTTON_DOWN = 5, EV_BUTTON_UP = 6, EV_DOUBLE_CLICK = 7, EV_WHEEL = 8,
    EV_POINTER_ENTER = 9, EV_POINTER_LEAVE = 10, EV_FOCUS_GAINED = 11,
    EV_FOCUS_LOST = 12, EV_CLOSE_REQUEST = 13, EV_HWHEEL = 14
};

#ifdef __cplusplus
}
#endif

#endif /* VQ_VQ_H */

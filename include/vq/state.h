/* Vellumark runtime: read access to the graphics state, for tests and tools.
 *
 * The records below are the runtime's own; a program may read them through
 * gfx_state() but should change them only through the entry points of vq.h.
 * The drawing context that current_context() returns is opaque here. */
#ifndef VQ_STATE_H
#define VQ_STATE_H

#include <stdint.h>

#include "vq/vq.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A built-in bitmap font: glyph g at g * height * ((width + 7) / 8) bytes,
 * bit 0 of a row byte is the leftmost pixel. */
typedef struct FontInfo {
    int32_t width;
    int32_t height;
    const uint8_t *data;
} FontInfo;

/* A default palette: `count` R,G,B byte triples. */
typedef struct DefaultPalette {
    int32_t count;
    const uint8_t *rgb;
} DefaultPalette;

/* One row of the table of numbered screen modes; width 0 marks a hole. */
typedef struct ModeInfo {
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    uint8_t scanline_repeat;
    const DefaultPalette *palette;
    const FontInfo *font;
    uint8_t text_cols;
    uint8_t text_rows;
    float aspect;
} ModeInfo;

/* One graphics text cell; colours are in the target's pixel format. */
typedef struct TextCell {
    uint32_t character;
    uint32_t fore;
    uint32_t back;
} TextCell;

/* One event of the graphics event queue: a kind (EV_*) and four words. */
typedef struct EventRecord {
    int32_t kind;
    int32_t word[4];
} EventRecord;

/* A display driver; its layout is the runtime's own. */
typedef struct GfxDriver GfxDriver;

/* GfxState flag bits. */
#define GS_LOCKED        0x1u
#define GS_WRAP_PENDING  0x4u
#define GS_ALPHA_DRAW    0x8u
#define GS_HAS_MMX       0x1000000u   /* the wide (SIMD) pixel routines are in use */
#define GS_OPENGL        0x20000000u

#define GFX_EVENT_SLOTS 128
#define GFX_KEY_DOWN_SIZE 128

/* The one global graphics state, rebuilt by every graphics mode set. */
typedef struct GfxState {
    int32_t serial;
    int32_t mode_num;               /* -1 for a size-based mode */
    uint8_t **page;                 /* one framebuffer per page */
    int32_t num_pages;
    int32_t visible_page;
    uint8_t *visible_buffer;
    int32_t width, height;
    int32_t depth;                  /* 1, 2, 4, 8, 16 or 32 */
    int32_t bytes_per_pixel;        /* 1, 2 or 4 */
    int32_t pitch;                  /* width * bytes_per_pixel */
    uint32_t *reference_palette;    /* 256 entries 0x00BBGGRR */
    uint32_t *device_palette;       /* 256 entries 0x00BBGGRR */
    uint8_t *color_map;             /* attribute -> colour number; 256 entries so that
                                       every masked attribute has a slot */
    uint8_t *dirty;                 /* height * scanline_repeat flags */
    const GfxDriver *driver;
    uint32_t color_mask;
    const DefaultPalette *default_palette;
    int32_t scanline_repeat;
    int32_t cursor_x, cursor_y;
    const FontInfo *font;
    int32_t text_cols, text_rows;
    float aspect;
    uint8_t *key_down;              /* 128 entries, one per scan code */
    int32_t refresh_rate;
    TextCell **text_cells;          /* one buffer per page */
    EventRecord *events;            /* GFX_EVENT_SLOTS records */
    int32_t event_read, event_write;
    RtLock *event_lock;
    uint32_t flags;
    int32_t lock_count;
} GfxState;

/* The drawing context; its layout is the runtime's own. */
typedef struct GfxContext GfxContext;

/* The current graphics state, or null in text mode. */
GfxState *gfx_state(void);
/* The drawing context, rebuilt for the current mode when it changed. */
GfxContext *current_context(void);

#ifdef __cplusplus
}
#endif

#endif /* VQ_STATE_H */

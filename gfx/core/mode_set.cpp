// Mode set-up and tear-down: building the one GfxState for a numbered or
// sized mode, switching the console operations, starting a driver, and going
// back to text mode.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <cstring>

#include "gfx/console/text_cells.h"
#include "gfx/core/context.h"
#include "gfx/core/graphics_hooks.h"
#include "gfx/core/internal_data.h"
#include "gfx/core/mode.h"
#include "gfx/core/pixel_routines.h"
#include "rt/runtime.h"

namespace vq {

GfxState *gfx_state_now = nullptr;

namespace {

constexpr int TITLE_SIZE = 128;
constexpr int PROGRAM_PATH_SIZE = 4096;
constexpr int TEXT_MODE_COLUMNS = 80;
constexpr int TEXT_MODE_ROWS = 25;
constexpr int MODE_TEXT = 0;
constexpr int MODE_SIZED = -1;
constexpr int LAST_MODE_WITH_FIXED_DEPTH = 13;
constexpr int SF_IMPLIED_BY_COLOR_KEY = SF_NO_TOGGLE | SF_BORDERLESS | SF_COLOR_KEYED;
constexpr int MAX_SIDE = UINT16_MAX;  // a ModeInfo side is 16 bits
// Every page, and all pages together, stay addressable with int32 byte
// offsets and pixel counts, which the drawing code uses throughout.
constexpr int64_t MAX_FRAMEBUFFER_BYTES = INT32_MAX;

// The state lives in gfx_state_now, which the drawing fast paths read inline.
GfxState *&state = gfx_state_now;
int mode_counter = 1;
bool exit_handler_registered = false;
uint8_t *blit_scratch = nullptr;
char title_buffer[TITLE_SIZE];
const char *title_in_use = nullptr;

struct Depth {
    int32_t bits;
    uint32_t mask;
};

// 15 and 16 bits are one 5-6-5 format, 24 and 32 one 0xAARRGGBB format.
Depth normalise_depth(int bits) {
    if (bits == 15 || bits == 16) return {16, 0xFFFFu};
    if (bits == 24 || bits == 32) return {32, 0xFFFFFFFFu};
    return {bits, (1u << bits) - 1};
}

bool is_true_colour_request(int depth) {
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

// A requested depth counts only for the modes above 13; SF_OPENGL needs at
// least 16 bits.
Depth mode_depth(const ModeInfo &info, int mode_num, int requested, int flags) {
    int bits = info.depth;
    if (mode_num > LAST_MODE_WITH_FIXED_DEPTH && is_true_colour_request(requested)) bits = requested;
    if (flags >= 0 && (flags & SF_OPENGL) && bits < 16) bits = 16;
    return normalise_depth(bits);
}

float mode_aspect(const ModeInfo &info) {
    if (info.aspect != 0.0f) return info.aspect;
    return static_cast<float>(static_cast<double>(info.height) / info.width * (4.0 / 3.0));
}

template <typename T>
T *allocate_zeroed(size_t count) {
    return static_cast<T *>(std::calloc(count, sizeof(T)));
}

bool allocate_pages(GfxState &s, int pages) {
    int64_t page_bytes = int64_t{s.height} * s.pitch;
    if (page_bytes > MAX_FRAMEBUFFER_BYTES / pages) return false;
    s.page = allocate_zeroed<uint8_t *>(static_cast<size_t>(pages));
    if (!s.page) return false;
    s.num_pages = pages;
    for (int p = 0; p < pages; ++p) {
        s.page[p] = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(page_bytes)));
        if (!s.page[p]) return false;
    }
    s.visible_buffer = s.page[0];
    return true;
}

bool allocate_shared_buffers(GfxState &s) {
    s.dirty = allocate_zeroed<uint8_t>(static_cast<size_t>(s.height) * static_cast<size_t>(s.scanline_repeat));
    s.device_palette = allocate_zeroed<uint32_t>(256);
    s.reference_palette = allocate_zeroed<uint32_t>(256);
    s.color_map = allocate_zeroed<uint8_t>(256);
    s.key_down = allocate_zeroed<uint8_t>(GFX_KEY_DOWN_SIZE);
    s.events = allocate_zeroed<EventRecord>(GFX_EVENT_SLOTS);
    s.event_lock = rt_lock_create();
    blit_scratch = static_cast<uint8_t *>(std::malloc(BLIT_SCRATCH_SIZE));
    return s.dirty && s.device_palette && s.reference_palette && s.color_map && s.key_down && s.events &&
           s.event_lock && blit_scratch;
}

// Builds the state of a graphics mode. The state is published first, so that
// a failure part-way leaves a state that tear-down frees like any other.
bool build_state(const ModeInfo &info, int mode_num, int depth, int pages, int flags) {
    state = allocate_zeroed<GfxState>(1);
    if (!state) return false;
    GfxState &s = *state;
    s.serial = mode_counter++;
    s.mode_num = mode_num;
    s.width = info.width;
    s.height = info.height;
    Depth d = mode_depth(info, mode_num, depth, flags);
    s.depth = d.bits;
    s.color_mask = d.mask;
    s.default_palette = info.palette;
    s.scanline_repeat = info.scanline_repeat;
    s.font = info.font;
    s.aspect = mode_aspect(info);
    s.bytes_per_pixel = (s.depth + 7) / 8;
    s.pitch = s.bytes_per_pixel * s.width;
    if (!allocate_pages(s, pages) || !allocate_shared_buffers(s)) return false;
    if (flags != SF_NULL_DRIVER) {
        if (flags & SF_ALPHA_BLEND) s.flags |= GS_ALPHA_DRAW;
        if (flags & SF_OPENGL) s.flags |= GS_OPENGL;
    }
    return true;
}

// Releases only what the state still holds, so it may run on a half-built
// state and may run twice. The driver stops before any buffer it reads goes.
void tear_down() {
    if (state) {
        GfxState &s = *state;
        if (s.driver && s.driver->exit) s.driver->exit();
        alloc_text_cells(context_storage(), 0);
        if (s.page) {
            for (int p = 0; p < s.num_pages; ++p) std::free(s.page[p]);
            std::free(s.page);
        }
        std::free(s.device_palette);
        std::free(s.reference_palette);
        std::free(s.color_map);
        std::free(s.dirty);
        std::free(s.key_down);
        std::free(s.events);
        rt_lock_destroy(s.event_lock);
        std::free(state);
        state = nullptr;
    }
    std::free(blit_scratch);
    blit_scratch = nullptr;
}

// Without a title of the program's choosing, the window takes the program's
// file name without its extension.
void ensure_window_title() {
    if (title_in_use) return;
    static char path[PROGRAM_PATH_SIZE];
    const char *name = rt_exe_name(path, sizeof path);
    std::memset(title_buffer, 0, sizeof title_buffer);
    std::strncpy(title_buffer, name, sizeof title_buffer - 1);
    if (char *dot = std::strrchr(title_buffer, '.')) *dot = 0;
    title_in_use = title_buffer;
}

bool text_cells_ready(const GfxState &s) {
    if (!s.text_cells) return false;
    for (int p = 0; p < s.num_pages; ++p) {
        if (!s.text_cells[p]) return false;
    }
    return true;
}

// Every line of every page in the background colour, over the view's width
// (the whole width after the context's reset). The driver runs already, so
// its window thread may be converting the visible page: the pages are
// cleared under the display lock and every row is shown again.
void clear_pages(const GfxState &s, const GfxContext &ctx) {
    lock_screen();
    for (int p = 0; p < s.num_pages; ++p) {
        for (int y = 0; y < s.height; ++y) ctx.fill_span(s.page[p] + static_cast<ptrdiff_t>(y) * s.pitch, ctx.back_color, ctx.view_width);
    }
    mark_all_rows_dirty();
    unlock_screen();
}

// The running driver's part of set-up: default palette, text grid, a fresh
// drawing context, text cells and cleared pages.
bool start_mode(const GfxDriver &driver, const ModeInfo &info) {
    GfxState &s = *state;
    s.driver = &driver;
    gfx_palette(-1, 0, 0, 0);
    s.text_cols = info.text_cols;
    s.text_rows = info.text_rows;
    GfxContext *ctx = current_context();
    if (ctx->row_count != s.height) return false;
    alloc_text_cells(ctx, 1);
    if (!text_cells_ready(s)) return false;
    clear_pages(s, *ctx);
    if (!exit_handler_registered) exit_handler_registered = std::atexit(gfx_exit_handler) == 0;
    return true;
}

void enter_text_mode(int flags) {
    remove_graphics_hooks();
    if (flags != SF_CLOSE_QUIETLY) {
        rt_text_size(TEXT_MODE_COLUMNS, TEXT_MODE_ROWS);
        rt_clear_screen(0);
    }
    rt_view_rows_forget();
}

// A set-up that cannot finish leaves text mode behind without touching the
// console, as the exit handler does.
int abandon_mode_set() {
    gfx_set_mode(nullptr, MODE_TEXT, 0, 0, 0, SF_CLOSE_QUIETLY);
    return rt_set_error(VQ_ERR_FAILED);
}

}  // namespace

extern "C" GfxState *gfx_state(void) { return state; }

int gfx_set_mode(const ModeInfo *info, int mode_num, int depth, int pages, int refresh_rate, int flags) {
    if (pages < 1) pages = 1;
    if (flags >= 0 && (flags & SF_COLOR_KEYED)) flags |= SF_IMPLIED_BY_COLOR_KEY;
    tear_down();
    if (mode_num == MODE_TEXT || !info || info->width == 0) {
        enter_text_mode(flags);
    } else {
        install_graphics_hooks();
        if (!build_state(*info, mode_num, depth, pages, flags)) return abandon_mode_set();
        install_depth_routines(state->bytes_per_pixel);
        internal_data_init();
        ensure_window_title();
        DriverRequest request{title_in_use, state->width, state->height * state->scanline_repeat, state->depth,
                              refresh_rate};
        const GfxDriver *driver = choose_driver(mode_driver_list(), std::getenv("VORAV"), request, flags);
        if (!driver || !start_mode(*driver, *info)) return abandon_mode_set();
    }
    if (flags != SF_CLOSE_QUIETLY) rt_text_view(0, 0, state != nullptr);
    return rt_set_error(VQ_OK);
}

void gfx_exit_handler() {
    if (state) gfx_set_mode(nullptr, MODE_TEXT, 0, 0, 0, SF_CLOSE_QUIETLY);
}

uint8_t *gfx_blit_scratch() { return blit_scratch; }

const char *gfx_window_title() { return title_in_use ? title_in_use : ""; }

extern "C" int gfx_screen(int mode, int depth, int pages, int flags, int refresh_rate) {
    const ModeInfo *info = nullptr;
    if (mode != MODE_TEXT) {
        info = mode_info(mode);
        if (!info) return rt_set_error(VQ_ERR_FAILED);
    }
    int result = gfx_set_mode(info, mode, depth, pages, refresh_rate, flags);
    if (result == VQ_OK) rt_set_console_column(0);
    return result;
}

extern "C" int gfx_screen_sized(int width, int height, int depth, int pages, int flags, int refresh_rate) {
    bool depth_known = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 15 || depth == 16 ||
                       depth == 24 || depth == 32;
    if (width <= 0 || height <= 0 || !depth_known) return rt_set_error(VQ_ERR_FAILED);
    // A side that a mode row cannot hold is a framebuffer that cannot be
    // made: the set fails like one whose allocation failed.
    if (width > MAX_SIDE || height > MAX_SIDE) return abandon_mode_set();
    ModeInfo info{static_cast<uint16_t>(width), static_cast<uint16_t>(height), static_cast<uint8_t>(depth), 1,
                  &default_palette_256, &font_8x8,
                  static_cast<uint8_t>(width / font_8x8.width), static_cast<uint8_t>(height / font_8x8.height), 1.0f};
    int result = gfx_set_mode(&info, MODE_SIZED, depth, pages, refresh_rate, flags);
    if (result == VQ_OK) rt_set_console_column(0);
    return result;
}

extern "C" int gfx_screen_pages(int mode, int work_page, int visible_page) {
    int result = gfx_screen(mode, 0, 0, 0, 0);
    if (result != VQ_OK) return result;
    if (work_page || visible_page) return rt_set_pages(work_page, visible_page);
    return rt_set_error(VQ_OK);
}

extern "C" void gfx_set_window_title(StringDescriptor *text) {
    std::memset(title_buffer, 0, sizeof title_buffer);
    if (text && text->data) rt_str_copy_terminated(title_buffer, text->data, std::min(VQ_STR_LENGTH(text), TITLE_SIZE - 1));
    title_in_use = title_buffer;
    if (state && state->driver && state->driver->set_window_title) state->driver->set_window_title(title_buffer);
    rt_str_release_temp(text);
}

}  // namespace vq

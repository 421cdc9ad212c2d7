// The numbered screen modes. Modes 3 to 6 have no row (width 0) and are
// refused; the aspect is left 0 so that set-up computes it from the size.
#include "gfx/core/internal_data.h"
#include "gfx/core/mode.h"

namespace vq {

namespace {

// Mode n lives at index n - 1. The empty braces, and any entries past the listed ones, are
// value-initialised, so their width is 0 and mode_info refuses them.
const ModeInfo MODES[MODE_COUNT] = {
    {320, 200, 2, 1, &default_palette_16, &font_8x8, 40, 25, 0.0f},      // 1
    {640, 200, 1, 2, &default_palette_16, &font_8x8, 80, 25, 0.0f},      // 2
    {},                                                                  // 3
    {},                                                                  // 4
    {},                                                                  // 5
    {},                                                                  // 6
    {320, 200, 4, 1, &default_palette_16, &font_8x8, 40, 25, 0.0f},      // 7
    {640, 200, 4, 2, &default_palette_16, &font_8x8, 80, 25, 0.0f},      // 8
    {640, 350, 4, 1, &default_palette_64, &font_8x14, 80, 25, 0.0f},     // 9
    {640, 350, 1, 1, &default_palette_2, &font_8x14, 80, 25, 0.0f},      // 10
    {640, 480, 1, 1, &default_palette_2, &font_8x16, 80, 30, 0.0f},      // 11
    {640, 480, 4, 1, &default_palette_256, &font_8x16, 80, 30, 0.0f},    // 12
    {320, 200, 8, 1, &default_palette_256, &font_8x8, 40, 25, 0.0f},     // 13
    {320, 240, 8, 1, &default_palette_256, &font_8x8, 40, 30, 0.0f},     // 14
    {400, 300, 8, 1, &default_palette_256, &font_8x8, 50, 37, 0.0f},     // 15
    {512, 384, 8, 1, &default_palette_256, &font_8x16, 64, 24, 0.0f},    // 16
    {640, 400, 8, 1, &default_palette_256, &font_8x16, 80, 25, 0.0f},    // 17
    {640, 480, 8, 1, &default_palette_256, &font_8x16, 80, 30, 0.0f},    // 18
    {800, 600, 8, 1, &default_palette_256, &font_8x16, 100, 37, 0.0f},   // 19
    {1024, 768, 8, 1, &default_palette_256, &font_8x16, 128, 48, 0.0f},  // 20
    {1280, 1024, 8, 1, &default_palette_256, &font_8x16, 160, 64, 0.0f}, // 21
};

}  // namespace

// Returns the fixed row of a numbered mode, or null when the number is out of range or names an
// empty row.
const ModeInfo *mode_info(int mode) {
    // This is checked before indexing: mode 0 would read MODES[-1], and MODE_COUNT + 1 would read
    // past the end.
    if (mode < 1 || mode > MODE_COUNT) return nullptr;
    const ModeInfo &info = MODES[mode - 1];
    // Width 0 marks a refused mode. Mode 4 reads MODES[3], which is all zero, and gives null; mode
    // 13 reads MODES[12] and gives its 320x200 row.
    return info.width ? &info : nullptr;
}

}  // namespace vq

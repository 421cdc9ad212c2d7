// The visible page as an indexed image, the form an animation frame takes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vq/state.h"

namespace vq {

struct Canvas {
    int width = 0, height = 0;
    int bits = 1;                     // colour numbers are below 1 << bits
    std::vector<uint8_t> pixels;      // width * height colour numbers, row after row
    std::array<uint32_t, 256> palette{};  // 0xRRGGBB; zero from 1 << bits on
};

// The size of the image of the screen: each pixel scale x scale, lines
// repeated as the display repeats them.
void canvas_screen_size(const GfxState &gs, int scale, int &width, int &height);

// Draws the visible page into the canvas at its present size, from the top
// left corner; a screen larger than the canvas is cut off, and what a
// smaller one leaves uncovered is colour 0. Paletted modes keep their colour
// numbers and the device palette exactly; 16- and 32-bit pixels take the
// nearest colour of a fixed palette of 8 reds, 8 greens and 4 blues.
void canvas_from_screen(const GfxState &gs, int scale, Canvas &canvas);

}  // namespace vq

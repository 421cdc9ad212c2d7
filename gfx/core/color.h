// Colours in the pixel format of a target: palette index, 5-6-5 or 32-bit.
#pragma once

#include <cstdint>

namespace vq {

inline uint32_t pack_rgb565(uint32_t rgb) {
    uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return ((r << 8) & 0xF800) | ((g << 3) & 0x07E0) | (b >> 3);
}
// A colour in the pixel format of the given pixel size.
inline uint32_t convert_color(int bytes_per_pixel, uint32_t colour) {
    switch (bytes_per_pixel) {
    case 1: return colour & 0xFF;
    case 2: return pack_rgb565(colour) & 0xFFFF;
    default: return colour;
    }
}
// 5-6-5 widened to 0xFFRRGGBB, each channel's top bits repeated below.
uint32_t expand_rgb565(uint32_t pixel);

}  // namespace vq

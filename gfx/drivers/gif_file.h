// The animation file: one per process, written frame after frame through
// giflib. Every function returns an empty string, or what went wrong.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vq {

struct GifFrame {
    int left, top, width, height;
    const uint8_t *pixels;   // width * height colour numbers, row after row
    int delay_cs;            // how long it shows, in hundredths of a second
    int transparent;         // the colour number that leaves the pixel below, or -1
    // The frame's own colours instead of the file's; bits as for a palette.
    const std::array<uint32_t, 256> *palette;
    int palette_bits;
};

// Colour maps leave room for a colour number that no pixel uses, so that
// unchanged pixels can be transparent: twice the colours when fewer than
// 256 are in use.
int gif_map_bits(int bits);

// False when the library was built without giflib.
bool gif_output_available();
std::string gif_file_create(const std::string &path);
// The screen size and the file's colours (0xRRGGBB, 1 << bits of them).
std::string gif_file_begin(int width, int height, const std::array<uint32_t, 256> &palette, int bits);
std::string gif_file_put(const GifFrame &frame);
std::string gif_file_close();
// Closes the file and removes it: for a run that showed nothing.
void gif_file_discard();

}  // namespace vq

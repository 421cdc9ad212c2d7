// The header of a caller's image buffer, read and checked in one place for
// every reader: the drawing target binding and the caller-supplied fonts.
#pragma once

#include <cstdint>

namespace vq {

struct ImageHeader {
    uint8_t *pixels;
    // The pixel size the rows are laid out in: the header's own (new form)
    // or the screen's (old form).
    int32_t bytes_per_pixel;
    // The pixel size the header states: bits 0-2 of the old form.
    int32_t stated_bytes_per_pixel;
    int32_t width, height, pitch;
    // False when the header contradicts itself: a pixel size the depths do
    // not have, a pitch that is not positive or holds fewer than `width`
    // pixels, or a size beyond int32. Nothing may be drawn through it then.
    bool usable;
};

// Reads a header byte-wise (a caller's block need not be aligned). Whether
// the block really holds `height` rows of `pitch` bytes only the caller
// knows.
ImageHeader read_image_header(const void *image, int32_t screen_bytes_per_pixel);

}  // namespace vq

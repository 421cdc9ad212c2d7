// Image buffer headers: the 32-byte new form (first word 7) and the 4-byte
// old form.
#include "gfx/core/image_header.h"

#include <climits>
#include <cstring>

namespace vq {

namespace {

constexpr uint32_t NEW_FORM_IMAGE = 7;
constexpr int NEW_FORM_HEADER_BYTES = 32;
constexpr int OLD_FORM_HEADER_BYTES = 4;

template <typename T>
T read_field(const uint8_t *at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

bool pixel_size_exists(uint32_t bytes_per_pixel) {
    return bytes_per_pixel == 1 || bytes_per_pixel == 2 || bytes_per_pixel == 4;
}

// Computed in 64 bits: a width near 2^30 times 4 bytes must not wrap into a
// small product that a small pitch would pass.
bool new_form_consistent(uint32_t bytes_per_pixel, uint32_t width, uint32_t height, uint32_t pitch) {
    return pixel_size_exists(bytes_per_pixel) && pitch > 0 && pitch <= INT32_MAX &&
           height <= INT32_MAX && uint64_t{width} * bytes_per_pixel <= pitch;
}

ImageHeader read_new_form(uint8_t *bytes) {
    const uint32_t bytes_per_pixel = read_field<uint32_t>(bytes + 4);
    const uint32_t width = read_field<uint32_t>(bytes + 8);
    const uint32_t height = read_field<uint32_t>(bytes + 12);
    const uint32_t pitch = read_field<uint32_t>(bytes + 16);
    ImageHeader header{bytes + NEW_FORM_HEADER_BYTES};
    header.usable = new_form_consistent(bytes_per_pixel, width, height, pitch);
    if (!header.usable) return header;
    header.bytes_per_pixel = header.stated_bytes_per_pixel = static_cast<int32_t>(bytes_per_pixel);
    header.width = static_cast<int32_t>(width);
    header.height = static_cast<int32_t>(height);
    header.pitch = static_cast<int32_t>(pitch);
    return header;
}

// 13 bits of width at 4 bytes per pixel and 16 bits of height cannot
// contradict each other.
ImageHeader read_old_form(uint8_t *bytes, int32_t screen_bytes_per_pixel) {
    const uint16_t packed = read_field<uint16_t>(bytes);  // bits 0-2 pixel size, 3-15 width
    ImageHeader header{bytes + OLD_FORM_HEADER_BYTES};
    header.bytes_per_pixel = screen_bytes_per_pixel;
    header.stated_bytes_per_pixel = packed & 7;
    header.width = packed >> 3;
    header.height = read_field<uint16_t>(bytes + 2);
    header.pitch = header.width * screen_bytes_per_pixel;
    header.usable = pixel_size_exists(static_cast<uint32_t>(screen_bytes_per_pixel));
    return header;
}

}  // namespace

ImageHeader read_image_header(const void *image, int32_t screen_bytes_per_pixel) {
    // The header is only read; the pixels behind it are what the binding
    // later draws on, hence the pointer without const.
    auto *bytes = static_cast<uint8_t *>(const_cast<void *>(image));
    if (read_field<uint32_t>(bytes) == NEW_FORM_IMAGE) return read_new_form(bytes);
    return read_old_form(bytes, screen_bytes_per_pixel);
}

}  // namespace vq

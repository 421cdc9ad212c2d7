// Drawing on a caller's image buffer whose header is whatever the input
// says, over a block of fixed size. The caller's one promise, that the block
// holds the rows the header claims, is kept by cutting the claimed height to
// what the block holds; everything else in the header is the input's.
//
// Input: one byte choosing the screen depth, 32 header bytes (of which the
// old form reads 4), then drawing operations of 9 bytes each (kind, flags,
// and x1 y1 x2 y2 as int16 or, when the flags say so, the 4 bytes of a float
// x and y). Run with -max_len=128: a few operations per header keep each run
// cheap, and the header is what is tried here.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "vq/vq.h"

namespace {

constexpr size_t HEADER_BYTES = 32;
constexpr size_t BLOCK_BYTES = 4096;  // after the header, for the pixels

int screen_depth = 0;

// Small sized screens: a mode set per depth change stays cheap.
void use_depth(uint8_t choice) {
    static const int depths[] = {8, 16, 32};
    const int depth = depths[choice % 3];
    if (depth == screen_depth) return;
    gfx_screen_sized(64, 48, depth, 1, SF_NULL_DRIVER, 0);
    screen_depth = depth;
}

int screen_bytes_per_pixel() { return screen_depth == 8 ? 1 : screen_depth == 16 ? 2 : 4; }

uint32_t field(const uint8_t *header, int index) {
    uint32_t v;
    std::memcpy(&v, header + 4 * index, 4);
    return v;
}

// The pixel rectangle the header describes, as the caller would lay it out:
// the pixels follow the 32-byte new form or the 4-byte old form.
struct Claim {
    uint64_t bytes_per_pixel, width, height, pitch;
    bool new_form;
    size_t header_bytes;
    size_t pixel_bytes() const { return HEADER_BYTES + BLOCK_BYTES - header_bytes; }
};

Claim claim_of(const uint8_t *header) {
    if (field(header, 0) == 7)
        return {field(header, 1), field(header, 2), field(header, 3), field(header, 4), true, HEADER_BYTES};
    uint16_t packed, height;
    std::memcpy(&packed, header, 2);
    std::memcpy(&height, header + 2, 2);
    const uint64_t width = packed >> 3;
    const uint64_t bpp = static_cast<uint64_t>(screen_bytes_per_pixel());
    return {bpp, width, height, width * bpp, false, 4};
}

// The caller's promise: no more rows than the block holds. A pitch that no
// row can be laid out with (0, or beyond int32) is left to be refused.
void keep_the_callers_promise(uint8_t *header) {
    Claim c = claim_of(header);
    if (c.pitch == 0 || c.pitch > INT32_MAX) return;
    const uint64_t rows_held = c.pixel_bytes() / c.pitch;
    if (c.height <= rows_held) return;
    if (c.new_form) {
        const uint32_t height = static_cast<uint32_t>(rows_held);
        std::memcpy(header + 12, &height, 4);
    } else {
        const uint16_t height = static_cast<uint16_t>(rows_held);
        std::memcpy(header + 2, &height, 2);
    }
}

float coordinate(const uint8_t *at, bool raw) {
    if (raw) {
        float f;
        std::memcpy(&f, at, 4);
        return f;
    }
    int16_t v;
    std::memcpy(&v, at, 2);
    return static_cast<float>(v);
}

void draw(void *image, const uint8_t *op) {
    const bool raw = op[1] & 0x80;
    const uint32_t flags = (op[1] & 7) | COLOR_ABSENT;
    const float x1 = coordinate(op + 2, raw), y1 = coordinate(raw ? op + 5 : op + 4, raw);
    const float x2 = raw ? x1 + 7 : coordinate(op + 6, false);
    const float y2 = raw ? y1 + 5 : static_cast<float>(static_cast<int8_t>(op[8]));
    switch (op[0] % 6) {
    case 0: gfx_point(image, x1, y1, 0, flags, op[1] & 8); break;
    case 1: gfx_line(image, x1, y1, x2, y2, 0, 0, 0xFFFF, flags); break;
    case 2: gfx_line(image, x1, y1, x2, y2, 0, 1 + (op[1] & 8 ? 1 : 0), 0x0F0F, flags); break;
    case 3:  // radii that reach well past a small image, not the hostile ones tested elsewhere
        gfx_ellipse(image, x1, y1, static_cast<float>(op[6]), 0, 0, 0, 6.2832f, op[1] & 8, flags);
        break;
    case 4:
        gfx_draw_text(image, x1, y1, flags, rt_str_from_literal("\xDB\x41\xDB", 3), 0, nullptr, 0,
                      nullptr, 0, 0);
        break;
    default: gfx_point(nullptr, x1, y1, 0, flags, 0); break;  // the screen between times
    }
}

// Pixels may only appear inside the claimed rectangle; the header itself is
// never written.
void check_block(const std::vector<uint8_t> &block, const uint8_t *header_before) {
    const Claim c = claim_of(header_before);
    fuzz_check(std::memcmp(block.data(), header_before, c.header_bytes) == 0, "the header is not drawn on");
    for (size_t i = 0; i < c.pixel_bytes(); ++i) {
        if (!block[c.header_bytes + i]) continue;
        const uint64_t pitch = c.pitch ? c.pitch : 1;
        const uint64_t row = i / pitch, column = i % pitch;
        fuzz_check(c.pitch && row < c.height && column < c.width * c.bytes_per_pixel,
                   "pixels only inside the rectangle the header describes");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 + HEADER_BYTES) return 0;
    use_depth(data[0]);
    // Exactly the block's size, so that a byte beyond it is a heap overflow.
    std::vector<uint8_t> block(HEADER_BYTES + BLOCK_BYTES, 0);
    std::memcpy(block.data(), data + 1, HEADER_BYTES);
    keep_the_callers_promise(block.data());
    uint8_t header[HEADER_BYTES];
    std::memcpy(header, block.data(), HEADER_BYTES);
    // Bytes after an old-form header are its pixels: they start blank.
    const size_t header_bytes = claim_of(header).header_bytes;
    std::memset(block.data() + header_bytes, 0, HEADER_BYTES - header_bytes);
    for (size_t at = 1 + HEADER_BYTES; at + 9 <= size; at += 9) draw(block.data(), data + at);
    // The next block may well get this one's address, with another header.
    check_block(block, header);
    return 0;
}

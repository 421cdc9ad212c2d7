// Storage of the built-in fonts and default palettes, and its one decode.
#include "gfx/core/internal_data.h"

#include <atomic>
#include <mutex>

#include "gfx/core/lzw.h"

namespace vq {

uint8_t internal_data[INTERNAL_DATA_SIZE];

// The records are constant from the start; only the bytes they point at are
// filled in by the decode, which is why the storage is never freed.
const FontInfo font_8x8 = {8, 8, internal_data + INTERNAL_FONT8_OFFSET};
const FontInfo font_8x14 = {8, 14, internal_data + INTERNAL_FONT14_OFFSET};
const FontInfo font_8x16 = {8, 16, internal_data + INTERNAL_FONT16_OFFSET};

const DefaultPalette default_palette_2 = {2, internal_data + INTERNAL_PAL2_OFFSET};
const DefaultPalette default_palette_16 = {16, internal_data + INTERNAL_PAL16_OFFSET};
const DefaultPalette default_palette_64 = {64, internal_data + INTERNAL_PAL64_OFFSET};
const DefaultPalette default_palette_256 = {256, internal_data + INTERNAL_PAL256_OFFSET};

namespace {
std::once_flag decode_once;
std::atomic<bool> decode_attempted{false};
}  // namespace

void internal_data_init()
{
    std::call_once(decode_once, [] {
        size_t len = INTERNAL_DATA_SIZE;
        // The compiled-in block always decodes in full (the tests prove it);
        // were it damaged, retrying could not mend it, so the attempt counts.
        lzw_decode(internal_data_block, internal_data_block_size, internal_data, &len);
        decode_attempted.store(true, std::memory_order_release);
    });
}

bool internal_data_decoded() { return decode_attempted.load(std::memory_order_acquire); }

}  // namespace vq

// The 12-bit LZW stream format of the built-in data block: codes packed two
// per three bytes, 0-255 literal bytes, 256-4094 dictionary entries assigned
// in order, 4095 the end code; no clear code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq {

inline constexpr int LZW_END_CODE = 4095;
inline constexpr int LZW_FIRST_CODE = 256;
inline constexpr int LZW_LAST_CODE = 4094;

// Decodes src into dst. On entry *dst_len is the capacity of dst; on return
// it is the number of bytes written. Returns 0 when the end code was read,
// -1 on any failure (what was written before it stays written).
int lzw_decode(const uint8_t *src, size_t src_len, uint8_t *dst, size_t *dst_len);

// Encodes bytes into a stream that lzw_decode reads back, end code included.
std::vector<uint8_t> lzw_encode(const uint8_t *data, size_t size);

}  // namespace vq

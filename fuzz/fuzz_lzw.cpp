// The LZW decoder on any bytes with any capacity, and the encoder's output
// read back. Input: two bytes of capacity (little-endian, 1 to 65536), one
// byte choosing the check, then the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "gfx/core/lzw.h"

namespace {

// Any bytes: the decoder ends, reports 0 or -1, and writes only inside the
// capacity (the buffer is exactly that big, so ASan sees a byte beyond).
void decode_any(const uint8_t *data, size_t size, size_t capacity) {
    std::vector<uint8_t> out(capacity);
    size_t written = capacity;
    const int result = vq::lzw_decode(data, size, out.data(), &written);
    fuzz_check(result == 0 || result == -1, "the result is 0 or -1");
    fuzz_check(written <= capacity, "no more written than the capacity");
}

// The encoder's stream decodes to the bytes it was made from; with a
// capacity too small the decode fails after filling exactly the capacity.
void round_trip(const uint8_t *data, size_t size, size_t capacity) {
    const std::vector<uint8_t> stream = vq::lzw_encode(data, size);
    std::vector<uint8_t> out(capacity);
    size_t written = capacity;
    const int result = vq::lzw_decode(stream.data(), stream.size(), out.data(), &written);
    if (size == 0) return;  // no first code to write: nothing is promised
    if (capacity >= size) {
        fuzz_check(result == 0 && written == size, "the encoded stream decodes whole");
        fuzz_check(std::memcmp(out.data(), data, size) == 0, "to the bytes it was made from");
    } else {
        fuzz_check(result == -1 && written == capacity, "a small capacity fails after filling it");
        fuzz_check(std::memcmp(out.data(), data, capacity) == 0, "with the bytes that fit");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) return 0;
    const size_t capacity = static_cast<size_t>(data[0] | data[1] << 8) + 1;
    const bool encode_first = data[2] & 1;
    data += 3;
    size -= 3;
    if (encode_first) round_trip(data, size, capacity);
    else decode_any(data, size, capacity);
    return 0;
}

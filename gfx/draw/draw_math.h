// Float-to-integer conversions for the primitives. Every conversion of a
// caller-controlled float saturates, because a plain cast of NaN or 1e30 to
// an integer is undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vq {

// Truncates toward zero; NaN gives 0, values beyond the int32 range give the
// nearest end of that range.
inline int32_t trunc_to_int32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// As trunc_to_int32 for the 64-bit error terms of the ellipse; callers keep
// their inputs far below this range, the bound only keeps the cast defined.
inline int64_t trunc_to_int64(double v) {
    constexpr double limit = 4611686018427387904.0;  // 2^62
    if (!(v == v)) return 0;
    if (v >= limit) return static_cast<int64_t>(limit);
    if (v <= -limit) return -static_cast<int64_t>(limit);
    return static_cast<int64_t>(v);
}

}  // namespace vq

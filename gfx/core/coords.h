// User coordinates to device coordinates: relative coordinate modes, the
// window transform of the view, and rounding that no input can make
// undefined.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/core/context_record.h"
#include "vq/vq.h"

namespace vq {

// Resolves relative coordinates by the coordinate mode (flags & 7) and
// updates the last point. x2/y2 may be null when there is one point.
inline void resolve_relative(GfxContext *ctx, uint32_t mode, float *x1, float *y1, float *x2, float *y2) {
    bool second = x2 && y2;
    switch (mode & COORD_MASK) {
    case COORD_REL_ABS:
    case COORD_POINT_REL:
        *x1 += ctx->last_x;
        *y1 += ctx->last_y;
        break;
    case COORD_REL_REL:
        *x1 += ctx->last_x;
        *y1 += ctx->last_y;
        if (second) {
            *x2 += *x1;
            *y2 += *y1;
        }
        break;
    case COORD_ABS_REL:
        if (second) {
            *x2 += *x1;
            *y2 += *y1;
        }
        break;
    default:
        break;
    }
    ctx->last_x = second ? *x2 : *x1;
    ctx->last_y = second ? *y2 : *y1;
}

// Device coordinates are kept within +-DEVICE_COORD_LIMIT: far outside any
// framebuffer (whose sides are at most 65535), yet small enough that the
// sums, differences and doublings that primitives compute stay inside int32.
inline constexpr int32_t DEVICE_COORD_LIMIT = 1 << 28;

struct DevicePoint {
    int32_t x, y;
};
// Rounds half away from zero, clamped to +-DEVICE_COORD_LIMIT; NaN gives
// -DEVICE_COORD_LIMIT. The limit is compared before the conversion, so NaN,
// infinities and huge values never reach an undefined conversion; below the
// limit the truncating conversion is the rounding (no call into the maths
// library).
inline int32_t round_far_to_device(double v) {
    if (std::isnan(v)) return -DEVICE_COORD_LIMIT;
    const double shifted = v > 0 ? v + 0.5 : v - 0.5;
    if (shifted >= DEVICE_COORD_LIMIT) return DEVICE_COORD_LIMIT;
    if (shifted <= -DEVICE_COORD_LIMIT) return -DEVICE_COORD_LIMIT;
    return static_cast<int32_t>(shifted);
}
// Half away from zero by truncation: v + copysign(0.5, v) is the sum above
// for every v (both zeros truncate to 0). Only for |v| < DEVICE_COORD_LIMIT.
inline int32_t round_near(double v) { return static_cast<int32_t>(v + std::copysign(0.5, v)); }
#if defined(__SSE2__)
// The lanes of v rounded half away from zero: exact below 2^31 in magnitude;
// NaN and larger values give values at least 2^31 - 1 in magnitude, off any
// screen, never undefined behaviour. Truncation, then one step away from
// zero when the fraction (exact in float) reaches one half.
[[gnu::always_inline]] inline __m128i round_far_off(__m128 v) {
    const __m128i t = _mm_cvttps_epi32(v);
    const __m128 fraction = _mm_sub_ps(v, _mm_cvtepi32_ps(t));
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f)));
    const __m128i down = _mm_castps_si128(_mm_cmple_ps(fraction, _mm_set1_ps(-0.5f)));
    return _mm_add_epi32(_mm_sub_epi32(t, up), down);
}
#endif

// The same rounding with the common case settled by one comparison, which
// NaN fails: well inside the limit no clamp applies.
inline int32_t round_to_device(double v) {
    if (std::fabs(v) < DEVICE_COORD_LIMIT - 1) return round_near(v);
    return round_far_to_device(v);
}

// A single point of a fast path: (x, y) resolved by the coordinate mode and
// stored as the last point, as resolve_relative does, then rounded into
// (rx, ry), where NaN and far-off values stay off any screen.
[[gnu::always_inline]] inline void resolve_and_round(GfxContext *ctx, uint32_t mode, float x, float y, int32_t &rx,
                                                     int32_t &ry) {
#if defined(__SSE2__)
    constexpr uint32_t FIRST_RELATIVE = 1u << COORD_REL_ABS | 1u << COORD_REL_REL | 1u << COORD_POINT_REL;
    __m128 v = _mm_setr_ps(x, y, x, y);  // the upper lanes are never read
    auto *last = reinterpret_cast<__m64 *>(&ctx->last_x);
    static_assert(offsetof(GfxContext, last_y) == offsetof(GfxContext, last_x) + sizeof(float));
    if ((FIRST_RELATIVE >> (mode & COORD_MASK)) & 1) v = _mm_add_ps(v, _mm_loadl_pi(_mm_setzero_ps(), last));
    _mm_storel_pi(last, v);
    const __m128i r = round_far_off(v);
    rx = _mm_cvtsi128_si32(r);
    ry = _mm_cvtsi128_si32(_mm_shuffle_epi32(r, 1));
#else
    resolve_relative(ctx, mode, &x, &y, nullptr, nullptr);
    rx = round_to_device(x);
    ry = round_to_device(y);
#endif
}

// Below this magnitude no rounded coordinate, even moved by a view's offset,
// reaches the clamp of DEVICE_COORD_LIMIT.
inline constexpr float UNCLAMPED_LIMIT = 1 << 27;

// The two ends of a fast-path line: resolved by the coordinate mode as
// resolve_relative does and rounded, when all four coordinates lie below
// UNCLAMPED_LIMIT in magnitude; then the second end becomes the last point.
// Otherwise false, with nothing changed: such lines need the clamped
// coordinates of the general path.
[[gnu::always_inline]] inline bool resolve_and_round_ends(GfxContext *ctx, uint32_t mode, float x1, float y1,
                                                          float x2, float y2, int32_t (&r)[4]) {
    constexpr uint32_t FIRST_RELATIVE = 1u << COORD_REL_ABS | 1u << COORD_REL_REL | 1u << COORD_POINT_REL;
    constexpr uint32_t SECOND_RELATIVE = 1u << COORD_REL_REL | 1u << COORD_ABS_REL;
    mode &= COORD_MASK;
#if defined(__SSE2__)
    __m128 v = _mm_setr_ps(x1, y1, x2, y2);
    auto *last = reinterpret_cast<__m64 *>(&ctx->last_x);
    if ((FIRST_RELATIVE >> mode) & 1) v = _mm_add_ps(v, _mm_loadl_pi(_mm_setzero_ps(), last));
    if ((SECOND_RELATIVE >> mode) & 1) v = _mm_add_ps(v, _mm_movelh_ps(_mm_setzero_ps(), v));
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    if (_mm_movemask_ps(_mm_cmplt_ps(magnitude, _mm_set1_ps(UNCLAMPED_LIMIT))) != 0xF) return false;
    _mm_storeh_pi(last, v);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(r), round_far_off(v));
#else
    if ((FIRST_RELATIVE >> mode) & 1) {
        x1 += ctx->last_x;
        y1 += ctx->last_y;
    }
    if ((SECOND_RELATIVE >> mode) & 1) {
        x2 += x1;
        y2 += y1;
    }
    for (float v : {x1, y1, x2, y2})
        if (!(std::fabs(v) < UNCLAMPED_LIMIT)) return false;
    ctx->last_x = x2;
    ctx->last_y = y2;
    r[0] = round_near(x1);
    r[1] = round_near(y1);
    r[2] = round_near(x2);
    r[3] = round_near(y2);
#endif
    return true;
}

// A single point of a fast path that needs exact device coordinates (a
// figure's centre): as resolve_and_round, when both coordinates lie below
// UNCLAMPED_LIMIT in magnitude; otherwise false, with nothing changed.
[[gnu::always_inline]] inline bool resolve_and_round_unclamped(GfxContext *ctx, uint32_t mode, float x, float y,
                                                               int32_t &rx, int32_t &ry) {
    constexpr uint32_t FIRST_RELATIVE = 1u << COORD_REL_ABS | 1u << COORD_REL_REL | 1u << COORD_POINT_REL;
    if ((FIRST_RELATIVE >> (mode & COORD_MASK)) & 1) {
        x += ctx->last_x;
        y += ctx->last_y;
    }
    if (!(std::fabs(x) < UNCLAMPED_LIMIT && std::fabs(y) < UNCLAMPED_LIMIT)) return false;
    ctx->last_x = x;
    ctx->last_y = y;
    rx = round_near(x);
    ry = round_near(y);
    return true;
}

// Clamps an integer coordinate (or a sum of two) to +-DEVICE_COORD_LIMIT.
inline int32_t clamp_device(int64_t v) {
    if (v > DEVICE_COORD_LIMIT) return DEVICE_COORD_LIMIT;
    if (v < -DEVICE_COORD_LIMIT) return -DEVICE_COORD_LIMIT;
    return static_cast<int32_t>(v);
}

// Rounded device coordinates moved by the view's origin unless the view is
// in screen-absolute form, then clamped.
[[gnu::always_inline]] inline DevicePoint offset_by_view(const GfxContext *ctx, int64_t px, int64_t py) {
    if (!(ctx->flags & CF_VIEW_ABSOLUTE)) {
        px += ctx->view_left;
        py += ctx->view_top;
    }
    return {clamp_device(px), clamp_device(py)};
}

// to_device without a window transform: what nearly every call does, kept
// inline in the primitives' fast paths.
[[gnu::always_inline]] inline DevicePoint to_device_unwindowed(const GfxContext *ctx, float x, float y) {
    return offset_by_view(ctx, round_to_device(x), round_to_device(y));
}

DevicePoint to_device_windowed(const GfxContext *ctx, float x, float y);

// User to device coordinates, rounded half away from zero. NaN, infinities
// and values beyond the limit give far-off-screen values (clamped to
// +-DEVICE_COORD_LIMIT, NaN to the negative limit), so they are never drawn.
inline DevicePoint to_device(const GfxContext *ctx, float x, float y) {
    if (ctx->flags & CF_WINDOW) return to_device_windowed(ctx, x, y);
    return to_device_unwindowed(ctx, x, y);
}

void order_corners(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2);

}  // namespace vq

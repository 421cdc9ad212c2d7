// Circles, ellipses and arcs: the pieces that tests and neighbours reuse.
#pragma once

#include <cstdint>

namespace vq {

// The offset of the point at `angle` (radians, counter-clockwise) on an
// ellipse with radii rx, ry: cosine and sine in double precision, stored as
// float, rounded half away from zero.
struct ArcOffset {
    int32_t x, y;
};
ArcOffset arc_point(float angle, float rx, float ry);

// The largest radius the row walk and the angle stepping handle. The walk's
// 64-bit error terms reach twice the cube of the radius, 2^61 here, a
// quarter of their range; an arc's angle step, 1 / (1.5 r), stays above a
// float's resolution at angles below 8. A full figure beyond it is drawn
// only when it covers the whole view; an arc beyond it draws nothing.
inline constexpr float ELLIPSE_MAX_RADIUS = 1048576.0f;

}  // namespace vq

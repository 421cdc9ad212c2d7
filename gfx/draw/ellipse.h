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

// Radii beyond this many pixels draw nothing: the figure's 64-bit error terms
// grow with the cube of the radius, and no view comes near this size.
inline constexpr float ELLIPSE_MAX_RADIUS = 262144.0f;

}  // namespace vq

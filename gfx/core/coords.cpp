// Corner ordering; relative coordinates and the conversion to device
// coordinates are inline in context.h.
#include <utility>

#include "gfx/core/context.h"
#include "gfx/core/coords.h"

namespace vq {

void order_corners(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2) {
    if (*x1 > *x2) std::swap(*x1, *x2);
    if (*y1 > *y2) std::swap(*y1, *y2);
}

}  // namespace vq

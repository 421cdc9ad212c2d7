// Boxes: outlined or filled rectangles in integer device coordinates.
#pragma once

#include <cstdint>

namespace vq {

// Draws the rectangle (x1, y1)-(x2, y2) (x1 <= x2, y1 <= y2) on the target
// the context is bound to, with the pixel routines already chosen, in
// `colour` (already in the pixel format): filled when `fill` is non-zero,
// else outlined with the 16-bit line `style` (0xFFFF solid). Clipped to the
// view; the touched rows are marked dirty on the visible page.
void gfx_box(int x1, int y1, int x2, int y2, uint32_t colour, int fill, int style);

}  // namespace vq

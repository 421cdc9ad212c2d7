// The per-page text-cell buffers of the graphics text console. The clear
// operation that fills them (gfx_clear) is declared in vq/vq.h.
#pragma once

#include <cstdint>

#include "vq/state.h"

namespace vq {

// Frees every page's cell buffer and the buffer array. With `keep` non-zero
// it then allocates one zeroed buffer of text_cols x text_rows cells per
// page and fills the context's work page with spaces in the context's
// colours. After a failed allocation `text_cells` is null.
void alloc_text_cells(GfxContext *ctx, int keep);

// Sets the cells of columns left..right_end-1 and rows top..bottom_end-1 of
// `page` (clamped to the grid; nothing for a page that does not exist).
void fill_text_cells(int left, int top, int right_end, int bottom_end, int page, uint32_t character,
                     uint32_t fore, uint32_t back);

}  // namespace vq

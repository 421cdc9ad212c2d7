// The graphics text console's inner parts: the graphics TextDevice that the
// print engine draws through, and the helpers its operations share. The
// operations themselves (gfx_print, gfx_clear, gfx_text_size ...) are
// declared in vq/vq.h.
#pragma once

#include <cstdint>

#include "rt/print_engine.h"
#include "vq/state.h"

namespace vq {

// What the graphics device operations work on during one print: the context
// and the range of pixel rows they touched (end exclusive).
struct TextConsoleTarget {
    GfxContext *ctx;
    int dirty_first;
    int dirty_end;
};

// The device operations of the graphics TextDevice.
int gfx_text_write(TextDevice *device, const char *bytes, int count);
void gfx_text_scroll(TextDevice *device, int left, int top, int right, int bottom, int lines);

// One cell back; from column 0 to the last column of the row above. A print
// that filled the view's last cell left the cursor on that cell with the
// line feed owed, so there stepping back only drops the owed line feed.
void text_cursor_back();

// The cells of `page`, or null when that page has no buffer.
TextCell *text_cells_of(const GfxState &state, int page);

}  // namespace vq

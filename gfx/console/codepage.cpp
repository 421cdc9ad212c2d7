#include "gfx/console/codepage.h"

#include "host/term/cp437.h"

namespace vq {

// Latin-1 is the first 256 code points of Unicode; the C1 controls
// 0x80-0x9F have no form in code page 437 at all.
uint8_t latin1_to_cp437(uint8_t latin1) {
    if (latin1 < 0x80) return latin1;
    if (latin1 < 0xA0) return CP437_UNMAPPABLE;
    return cp437_from_unicode(latin1);
}

}  // namespace vq

// The process-wide context slots and the error number kept in slot 0.
#include <cstdlib>
#include <cstring>

#include "rt/runtime.h"

namespace vq {

namespace {

struct Slot {
    void *block;
    int32_t size;
};
Slot slots[RT_SLOT_COUNT];

}  // namespace

uint32_t rt_slot_moves = 0;

// A slot is allocated zeroed on first use and then kept. A later caller that
// asks for more than the first one did gets the block grown (zeroed tail), so
// no caller can ever run past the end of a smaller block.
extern "C" void *rt_context_slot(int index, int32_t size) {
    if (index < 0 || index >= RT_SLOT_COUNT) return nullptr;
    Slot &slot = slots[index];
    if (size < 0) size = 0;
    if (slot.block && size <= slot.size) return slot.block;
    void *grown = std::realloc(slot.block, size > 0 ? static_cast<size_t>(size) : 1);
    if (!grown) return slot.block;
    std::memset(static_cast<char *>(grown) + slot.size, 0, static_cast<size_t>(size - slot.size));
    if (grown != slot.block) ++rt_slot_moves;
    slot.block = grown;
    slot.size = size;
    return slot.block;
}

static RtContext *runtime_context() {
    return static_cast<RtContext *>(rt_context_slot(RT_SLOT_RUNTIME, sizeof(RtContext)));
}

extern "C" int rt_set_error(int code) {
    if (RtContext *ctx = runtime_context()) ctx->error = code;
    return code;
}

extern "C" int rt_get_error(void) {
    RtContext *ctx = runtime_context();
    return ctx ? ctx->error : 0;
}

}  // namespace vq

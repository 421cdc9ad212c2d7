/*
 * Posts graphics events into the ring in GfxState, taking the queue's own lock around each write.
 */
#include "gfx/console/events.h"

namespace vq {

void post_event(const EventRecord &event) {
    GfxState *state = gfx_state();
    if (!state || !state->events) return;
    rt_lock_acquire(state->event_lock);
    state->events[state->event_write] = event;
    state->event_write = (state->event_write + 1) % GFX_EVENT_SLOTS;
    // When full, the oldest record is skipped, so equal indices still mean empty.
    if (state->event_write == state->event_read) state->event_read = (state->event_write + 1) % GFX_EVENT_SLOTS;
    rt_lock_release(state->event_lock);
}

}  // namespace vq

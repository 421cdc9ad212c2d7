// The graphics event queue: a ring of GFX_EVENT_SLOTS records in GfxState
// with its own runtime lock, filled by the window procedure. Equal indices
// mean empty, so it holds at most GFX_EVENT_SLOTS - 1 events and a full
// queue drops its oldest.
#pragma once

#include "vq/state.h"

namespace vq {

// Appends one event; nothing without a graphics mode. Runs on the window
// thread, which may hold the display lock; the queue's lock is separate.
void post_event(const EventRecord &event);

}  // namespace vq

// Entry points of a library loaded at run time, each into a slot of its own
// function type.
#pragma once

#include <dlfcn.h>

namespace vq {

// True when the library has the entry point; the slot is null otherwise.
template <typename Fn>
bool dl_resolve(void *library, Fn &slot, const char *name) {
    slot = reinterpret_cast<Fn>(dlsym(library, name));
    return slot != nullptr;
}

}  // namespace vq

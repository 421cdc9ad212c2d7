// The hook table lives in the zeroed runtime block.
#include "rt/hooks.h"

namespace vq {

namespace {
RuntimeHooks hooks{};
}

RuntimeHooks &rt_hooks() { return hooks; }

}  // namespace vq

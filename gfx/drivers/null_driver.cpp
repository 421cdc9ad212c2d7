// The Null driver: shows nothing and starts no window. Drawing works on the
// framebuffer as with any driver, which is what headless runs and tests use.
#include "gfx/drivers/driver.h"

namespace vq {

namespace {
void lock_nothing() {}
void unlock_nothing() {}
}  // namespace

const GfxDriver null_driver{.name = "Null", .lock = lock_nothing, .unlock = unlock_nothing};

}  // namespace vq

// The Null driver: shows nothing and starts no window. Drawing works on the
// framebuffer as with any driver, which is what headless runs and tests use.
// A capture reads the screen as the mode closes, while it still stands.
#include "gfx/drivers/capture.h"
#include "gfx/drivers/driver.h"

namespace vq {

namespace {
void lock_nothing() {}
void unlock_nothing() {}
void close_mode() { capture_screen_closing(); }
}  // namespace

const GfxDriver null_driver{.name = "Null", .exit = close_mode, .lock = lock_nothing, .unlock = unlock_nothing};

}  // namespace vq

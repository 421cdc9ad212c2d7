// The Null driver: shows nothing and starts no window. Drawing works on the
// framebuffer as with any driver, which is what headless runs and tests use.
// A capture reads the screen as the mode closes, while it still stands.
#include "gfx/drivers/capture.h"
#include "gfx/drivers/driver.h"

namespace vq {

namespace {
void close_mode() { capture_screen_closing(); }
}  // namespace

// No lock slots: there is no thread to exclude, and every primitive would
// otherwise pay two empty calls.
const GfxDriver null_driver{.name = "Null", .exit = close_mode};

}  // namespace vq

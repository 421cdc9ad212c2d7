// The console device's shared state: the print column and line width.
#include "rt/runtime.h"

namespace vq {

namespace {
ConsoleDevice device{};
}

ConsoleDevice &rt_console_device() { return device; }

void rt_console_device_init() {
    if (device.initialised) return;
    device.initialised = 1;
    device.line_width = 80;
}

}  // namespace vq

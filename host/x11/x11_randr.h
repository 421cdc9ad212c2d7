// The screen-size calls of the RandR extension, loaded at run time so that
// the program starts where the library is missing; sizes and rates then
// read as unknown and the display mode cannot change.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace vq {

struct X11RandR {
    bool loaded = false;  // every entry below is there
    decltype(&XRRGetScreenInfo) get_screen_info = nullptr;
    decltype(&XRRFreeScreenConfigInfo) free_screen_info = nullptr;
    decltype(&XRRConfigCurrentRate) current_rate = nullptr;
    decltype(&XRRConfigCurrentConfiguration) current_configuration = nullptr;
    decltype(&XRRConfigSizes) config_sizes = nullptr;
    decltype(&XRRConfigRates) config_rates = nullptr;
    decltype(&XRRSetScreenConfigAndRate) set_screen_config_and_rate = nullptr;
    decltype(&XRRSizes) sizes = nullptr;
    decltype(&XRRQueryExtension) query_extension = nullptr;
    decltype(&XRRSelectInput) select_input = nullptr;
    decltype(&XRRUpdateConfiguration) update_configuration = nullptr;
};

// Loaded once per process; any thread may ask.
const X11RandR &x11_randr();

}  // namespace vq

#include "host/x11/x11_randr.h"

#include <mutex>

#include <dlfcn.h>

namespace vq {

namespace {

template <typename Fn>
bool resolve(void *library, Fn &slot, const char *name) {
    slot = reinterpret_cast<Fn>(dlsym(library, name));
    return slot != nullptr;
}

}  // namespace

const X11RandR &x11_randr() {
    static X11RandR r;
    static std::once_flag once;
    std::call_once(once, [] {
        void *library = dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        bool all = resolve(library, r.get_screen_info, "XRRGetScreenInfo");
        all &= resolve(library, r.free_screen_info, "XRRFreeScreenConfigInfo");
        all &= resolve(library, r.current_rate, "XRRConfigCurrentRate");
        all &= resolve(library, r.current_configuration, "XRRConfigCurrentConfiguration");
        all &= resolve(library, r.config_sizes, "XRRConfigSizes");
        all &= resolve(library, r.config_rates, "XRRConfigRates");
        all &= resolve(library, r.set_screen_config_and_rate, "XRRSetScreenConfigAndRate");
        all &= resolve(library, r.sizes, "XRRSizes");
        r.loaded = all;
    });
    return r;
}

}  // namespace vq

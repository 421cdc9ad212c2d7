/*
 * Resolves the RandR screen-size calls from libXrandr at run time, once per process, into one
 * static table that every caller shares.
 */
#include "host/x11/x11_randr.h"

#include <mutex>

#include <dlfcn.h>

#include "host/dl_symbol.h"

namespace vq {

const X11RandR &x11_randr() {
    static X11RandR r;
    static std::once_flag once;
    // call_once makes any concurrent first callers wait for the single load; when the library is
    // missing, the table comes back with loaded false and every entry null.
    std::call_once(once, [] {
        void *library = dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        // The &= chain still tries each later name after one fails, so loaded ends true only when
        // all eleven entries resolved.
        bool all = dl_resolve(library, r.get_screen_info, "XRRGetScreenInfo");
        all &= dl_resolve(library, r.free_screen_info, "XRRFreeScreenConfigInfo");
        all &= dl_resolve(library, r.current_rate, "XRRConfigCurrentRate");
        all &= dl_resolve(library, r.current_configuration, "XRRConfigCurrentConfiguration");
        all &= dl_resolve(library, r.config_sizes, "XRRConfigSizes");
        all &= dl_resolve(library, r.config_rates, "XRRConfigRates");
        all &= dl_resolve(library, r.set_screen_config_and_rate, "XRRSetScreenConfigAndRate");
        all &= dl_resolve(library, r.sizes, "XRRSizes");
        all &= dl_resolve(library, r.query_extension, "XRRQueryExtension");
        all &= dl_resolve(library, r.select_input, "XRRSelectInput");
        all &= dl_resolve(library, r.update_configuration, "XRRUpdateConfiguration");
        r.loaded = all;
    });
    return r;
}

}  // namespace vq
